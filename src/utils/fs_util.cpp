/*
 * Converts between UTF-8 text and std::filesystem::path and builds the core's file helpers on that
 * conversion: path pieces, existence tests, whole-file reads, whole-file replacement, environment
 * lookup and the running program's path. Windows and POSIX each have their own bodies. Read and
 * write failures throw IoError with the message "<what> <path>: <system text>". write_file_atomic
 * writes into a uniquely named temporary file beside the target, forces it to the disk and renames
 * it over the target; any failure closes and deletes the temporary file, then rethrows.
 */
#include "utils/fs_util.h"

#include "json/error.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace splicora {

namespace fs = std::filesystem;

// Reading the bytes as char8_t makes the path treat them as UTF-8 whatever the locale; on Windows
// they become UTF-16.
fs::path path_from_utf8(std::string_view utf8) {
    return fs::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// u8string gives UTF-8 on every platform; the bytes are copied back into a plain std::string.
std::string utf8_from_path(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::string join_path(std::string_view folder, std::string_view name) {
    return utf8_from_path(path_from_utf8(folder) / path_from_utf8(name));
}

std::string file_name(std::string_view path) {
    fs::path p = path_from_utf8(path);
    if (!p.has_filename()) p = p.parent_path();  // "a/b/" names b
    return utf8_from_path(p.filename());
}

std::string parent_path(std::string_view path) {
    fs::path p = path_from_utf8(path);
    // A trailing separator is dropped first, so parent_path("/a/b/") is "/a", the same as for
    // "/a/b".
    if (!p.has_filename()) p = p.parent_path();
    return utf8_from_path(p.parent_path());
}

// With the error_code overloads, a path that cannot be checked counts as false instead of
// throwing.
bool path_exists(std::string_view path) {
    std::error_code ec;
    return fs::exists(path_from_utf8(path), ec);
}

bool is_directory(std::string_view path) {
    std::error_code ec;
    return fs::is_directory(path_from_utf8(path), ec);
}

bool is_regular_file(std::string_view path) {
    std::error_code ec;
    return fs::is_regular_file(path_from_utf8(path), ec);
}

// A missing file returns false from fs::remove. The catch covers throws from building the path,
// which keeps the function noexcept.
bool remove_file_quietly(std::string_view path) noexcept {
    try {
        std::error_code ec;
        return fs::remove(path_from_utf8(path), ec) && !ec;
    } catch (...) {
        return false;
    }
}

namespace {

#ifdef _WIN32

std::wstring wide(std::string_view utf8) { return path_from_utf8(utf8).wstring(); }

std::string narrow(const std::wstring& text) { return utf8_from_path(fs::path(text)); }

// The system's own text for an error code, in the user's language, as
// UTF-8. (std::system_category() asks for it in the ANSI code page, which
// garbles every non-English message in a UTF-8 log line.)
std::string system_message(DWORD code) {
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its pointer
    // through this argument; LocalFree releases it.
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (length > 0 && buffer) text.assign(buffer, length);
    if (buffer) LocalFree(buffer);
    // The system text ends in ".\r\n"; stripping it lets the message sit at the end of "<what>
    // <path>: ".
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    // A code with no system text gives "error 1234" for code 1234.
    if (text.empty()) return "error " + std::to_string(code);
    try {
        return narrow(text);
    } catch (const std::exception&) {
        return "error " + std::to_string(code);
    }
}

[[noreturn]] void fail(std::string_view what, std::string_view path, DWORD code) {
    throw IoError(std::string(what) + " " + std::string(path) + ": " + system_message(code));
}

#else

std::string system_message(int code) { return std::system_category().message(code); }

[[noreturn]] void fail(std::string_view what, std::string_view path, int code) {
    throw IoError(std::string(what) + " " + std::string(path) + ": " + system_message(code));
}

#endif

// The random part and the process-wide counter keep concurrent writers of the same file from
// picking the same name, as in "config.json.splicora-tmp-<number>-0". Creation also fails rather
// than reuse an existing file, because CREATE_NEW or O_EXCL is used.
std::string temporary_name(std::string_view path) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 gen{std::random_device{}()};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::string(path) + ".splicora-tmp-" + std::to_string(gen() ^ static_cast<unsigned>(stamp)) + "-" +
           std::to_string(counter.fetch_add(1));
}

}  // namespace

#ifdef _WIN32

std::string read_file(std::string_view path) {
    // These share flags let other programs keep the file open for writing or deletion while it is
    // read.
    HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) fail("cannot open", path, GetLastError());
    std::string bytes;
    LARGE_INTEGER size{};
    // The size is only a reservation hint; the loop reads until ReadFile returns 0 bytes, so a
    // file that grows or shrinks meanwhile is still read to its end.
    if (GetFileSizeEx(h, &size) && size.QuadPart > 0) bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    char buffer[1 << 16];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h, buffer, sizeof buffer, &got, nullptr)) {
            // The code is taken before CloseHandle, which may change the last error.
            const DWORD code = GetLastError();
            CloseHandle(h);
            fail("cannot read", path, code);
        }
        if (got == 0) break;
        bytes.append(buffer, got);
    }
    CloseHandle(h);
    return bytes;
}

void write_file_atomic(std::string_view path, const std::function<void(const ByteSink&)>& produce) {
    const std::string temp = temporary_name(path);
    HANDLE h = CreateFileW(wide(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) fail("cannot create", temp, GetLastError());
    try {
        produce([&](std::string_view piece) {
            while (!piece.empty()) {
                // WriteFile takes a DWORD length, so a piece larger than 1 GiB goes in several
                // calls; a short write resumes after the bytes written.
                const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(piece.size(), 1u << 30));
                DWORD written = 0;
                if (!WriteFile(h, piece.data(), chunk, &written, nullptr)) fail("cannot write", temp, GetLastError());
                piece.remove_prefix(written);
            }
        });
        // The bytes are on the disk before the move, so the target is never replaced by a file
        // whose data is still in the cache.
        if (!FlushFileBuffers(h)) fail("cannot write", temp, GetLastError());
        CloseHandle(h);
        // Marking the handle closed keeps the catch from closing it a second time.
        h = INVALID_HANDLE_VALUE;
        if (!MoveFileExW(wide(temp).c_str(), wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            fail("cannot replace", path, GetLastError());
        }
    } catch (...) {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        // The temporary file is deleted on every failure, including an exception thrown by
        // produce.
        DeleteFileW(wide(temp).c_str());
        throw;
    }
}

std::optional<std::string> environment_variable(const char* name) {
    const std::wstring wname = wide(name);
    std::wstring value(256, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        // GetEnvironmentVariableW returns 0 both for a missing variable and for an empty one; only
        // a missing one sets a last error, so the error is cleared first.
        SetLastError(ERROR_SUCCESS);
        const DWORD got = GetEnvironmentVariableW(wname.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (got == 0) {
            if (GetLastError() != ERROR_SUCCESS) return std::nullopt;  // not set
            return std::string();                                        // set, but empty
        }
        // When the value fits, got is its length without the terminator.
        if (got < value.size()) {
            value.resize(got);
            return narrow(value);
        }
        value.resize(got);  // too small: got is the size needed, with the terminator; try again
    }
    return std::nullopt;  // the value kept growing under us
}

std::string executable_path() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        // A return value equal to the buffer size means the path was cut short. The buffer doubles
        // from MAX_PATH (260, 520, ...) until it reaches 33280, at which point the function gives
        // up.
        const DWORD got = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (got == 0) return {};
        if (got < buffer.size()) {
            buffer.resize(got);
            return narrow(buffer);
        }
        if (buffer.size() >= 32768) return {};  // longer than any path Windows allows
        buffer.resize(buffer.size() * 2);
    }
}

#else

std::string read_file(std::string_view path) {
    const std::string p(path);
    // O_CLOEXEC keeps the descriptor out of programs this process starts.
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail("cannot open", path, errno);
    std::string bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        // On POSIX a folder can be opened for reading; it is reported here as EISDIR, with the
        // file's name.
        if (S_ISDIR(st.st_mode)) {
            ::close(fd);
            fail("cannot read", path, EISDIR);
        }
        if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            // errno is saved before close, which may overwrite it.
            const int code = errno;
            ::close(fd);
            fail("cannot read", path, code);
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

void write_file_atomic(std::string_view path, const std::function<void(const ByteSink&)>& produce) {
    const std::string target(path);
    const std::string temp = temporary_name(path);
    // Keep the permissions of the file being replaced.
    mode_t mode = 0644;
    struct stat st {};
    // Only the permission bits of an existing target are kept; a new file asks for 0644, which
    // open then reduces by the process umask.
    if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) fail("cannot create", temp, errno);
    try {
        produce([&](std::string_view piece) {
            while (!piece.empty()) {
                // write may take fewer bytes than asked, so the loop resumes after the bytes
                // written; EINTR simply retries.
                const ssize_t n = ::write(fd, piece.data(), piece.size());
                if (n < 0) {
                    if (errno == EINTR) continue;
                    fail("cannot write", temp, errno);
                }
                piece.remove_prefix(static_cast<std::size_t>(n));
            }
        });
        if (::fsync(fd) != 0) fail("cannot write", temp, errno);
        // close can report a write error that was held back, so its result counts as a write
        // failure.
        const int closed = ::close(fd);
        fd = -1;
        if (closed != 0) fail("cannot write", temp, errno);
        // The temporary file lies in the target's folder, so rename replaces the target in one
        // step on the same file system.
        if (::rename(temp.c_str(), target.c_str()) != 0) fail("cannot replace", path, errno);
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
}

std::optional<std::string> environment_variable(const char* name) {
    // The value is passed on as the environment holds it, without any conversion.
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string executable_path() {
    std::error_code ec;
    // Reads the Linux /proc link to the running program; when that fails, the result is "".
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : utf8_from_path(p);
}

#endif

void write_file_atomic(std::string_view path, std::string_view bytes) {
    // The whole text goes to the sink as one piece.
    write_file_atomic(path, [&](const ByteSink& sink) { sink(bytes); });
}

}  // namespace splicora
