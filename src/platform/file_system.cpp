/*
 * Path helpers, existence checks, unique names and all-or-nothing file writes, with the Windows
 * and POSIX branches side by side. PendingFile works in two stages: its constructor writes the
 * bytes to a fresh temporary file beside the target and flushes them to disk, and commit() renames
 * that file over the target after asking the fault hook. write_file_atomic runs both stages at
 * once. Each failure is raised as an IoError built from the step's text, the path and the system's
 * message. A temporary file that was never committed is removed, either by the constructor's
 * handler or by the destructor.
 */
#include "platform/file_system.h"
#include "base/texts.h"

#include "base/error.h"
#include "platform/fault_points.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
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

// Built with std::filesystem's operator/, so an absolute name replaces the folder: join_path("/a",
// "/b") gives "/b".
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
    // A trailing separator is dropped first, as in file_name: "/a/b/" becomes "/a/b", whose parent
    // is "/a".
    if (!p.has_filename()) p = p.parent_path();
    return utf8_from_path(p.parent_path());
}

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

bool remove_file_quietly(std::string_view path) noexcept {
    try {
        std::error_code ec;
        // fs::remove returns false when nothing was there, so a missing file also reads as false;
        // any exception becomes false as well, which keeps the noexcept promise.
        return fs::remove(path_from_utf8(path), ec) && !ec;
    } catch (...) {
        return false;
    }
}

bool rename_folder(const std::string& from, const std::string& to) {
#ifdef _WIN32
    const std::wstring a = wide_from_utf8(from);
    const std::wstring b = wide_from_utf8(to);
    return MoveFileExW(a.c_str(), b.c_str(), 0) != 0;  // no MOVEFILE_REPLACE_EXISTING: fails when `to` exists
#else
    // rename(2) would silently replace an empty folder named `to`.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // ENOSYS or EINVAL means the kernel or file system lacks renameat2 or its flag; any other
    // errno is a real failure of the rename.
    if (errno != ENOSYS && errno != EINVAL) return false;
    if (path_exists(to)) return false;  // file systems without RENAME_NOREPLACE
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

std::string unique_name() {
    static std::atomic<unsigned> counter{0};
    // Each thread has its own generator, seeded once from random_device, so no lock is needed; the
    // shared atomic counter keeps apart two names made in the same clock tick.
    thread_local std::mt19937_64 gen{std::random_device{}()};
    const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
    return std::to_string(stamp) + "-" + std::to_string(gen() % 1000000007u) + "-" + std::to_string(counter.fetch_add(1));
}

namespace {

#ifdef _WIN32

[[noreturn]] void fail(std::string_view what, std::string_view path, DWORD code) {
    throw IoError(std::string(what) + " " + std::string(path) + ": " + system_message(code));
}

#else

[[noreturn]] void fail(std::string_view what, std::string_view path, int code) {
    throw IoError(std::string(what) + " " + std::string(path) + ": " + system_message(code));
}

#endif

// The temporary file sits in the target's own folder, so the final rename never crosses file
// systems.
std::string temporary_name(std::string_view path) { return std::string(path) + kTemporaryMark + unique_name(); }

}  // namespace

PendingFile::PendingFile(std::string_view path, const std::function<void(const ByteSink&)>& produce)
    : path_(path), temporary_(temporary_name(path)) {
#ifdef _WIN32
    // CREATE_NEW fails when the name already exists, so an unrelated file is never overwritten;
    // share mode 0 keeps other openers out while it is written.
    HANDLE h = CreateFileW(wide_from_utf8(temporary_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) fail(tr("không tạo được"), temporary_, GetLastError());
    try {
        produce([&](std::string_view piece) {
            while (!piece.empty()) {
                // WriteFile takes a DWORD count, so at most 1 GiB goes per call: a 3 GiB piece
                // takes at least three calls, each dropping only the bytes actually written.
                const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(piece.size(), 1u << 30));
                DWORD written = 0;
                if (!WriteFile(h, piece.data(), chunk, &written, nullptr)) {
                    fail(tr("không ghi được"), temporary_, GetLastError());
                }
                piece.remove_prefix(written);
            }
        });
        if (!FlushFileBuffers(h)) fail(tr("không ghi được"), temporary_, GetLastError());
        CloseHandle(h);
    } catch (...) {
        CloseHandle(h);
        DeleteFileW(wide_from_utf8(temporary_).c_str());
        throw;
    }
#else
    // Keep the permissions of the file being replaced.
    mode_t mode = 0644;
    struct stat st {};
    // st_mode & 07777 keeps the permission, setuid, setgid and sticky bits of the old file; a new
    // file gets 0644, both still narrowed by the umask. O_EXCL below refuses an existing file of
    // the temporary name.
    if (::stat(path_.c_str(), &st) == 0) mode = st.st_mode & 07777;
    int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) fail(tr("không tạo được"), temporary_, errno);
    try {
        produce([&](std::string_view piece) {
            while (!piece.empty()) {
                const ssize_t n = ::write(fd, piece.data(), piece.size());
                if (n < 0) {
                    if (errno == EINTR) continue;
                    fail(tr("không ghi được"), temporary_, errno);
                }
                piece.remove_prefix(static_cast<std::size_t>(n));
            }
        });
        // fsync comes before the rename, so the new name never points at bytes that are still only
        // in memory.
        if (::fsync(fd) != 0) fail(tr("không ghi được"), temporary_, errno);
        const int closed = ::close(fd);
        // fd is cleared before the result is checked, so the handler below never closes it a
        // second time.
        fd = -1;
        if (closed != 0) fail(tr("không ghi được"), temporary_, errno);
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary_.c_str());
        throw;
    }
#endif
}

PendingFile::~PendingFile() {
    // After a successful commit the temporary name no longer exists, so only an uncommitted file
    // is removed here.
    if (!committed_) remove_file_quietly(temporary_);
}

void PendingFile::commit() {
    if (committed_) return;
#ifdef _WIN32
    // The fault hook is asked before the move; ERROR_WRITE_FAULT, like EIO below, is only the code
    // shown in the message.
    if (fault::fails(fault::Point::Replace, path_)) fail(tr("không thay được"), path_, ERROR_WRITE_FAULT);
    if (!MoveFileExW(wide_from_utf8(temporary_).c_str(), wide_from_utf8(path_).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        fail(tr("không thay được"), path_, GetLastError());
    }
#else
    if (fault::fails(fault::Point::Replace, path_)) fail(tr("không thay được"), path_, EIO);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) fail(tr("không thay được"), path_, errno);
#endif
    // Set only after the move succeeded: a failed commit leaves the temporary file for the
    // destructor, and a second call after success does nothing.
    committed_ = true;
}

void write_file_atomic(std::string_view path, const std::function<void(const ByteSink&)>& produce) {
    // If commit throws, file's destructor removes the temporary file on the way out.
    PendingFile file(path, produce);
    file.commit();
}

#ifdef _WIN32

std::optional<std::string> environment_variable(const char* name) {
    const std::wstring wname = wide_from_utf8(name);
    std::wstring value(256, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        // got is 0 both for an unset variable and for an empty one; clearing the last error first
        // is what tells the two apart.
        SetLastError(ERROR_SUCCESS);
        const DWORD got = GetEnvironmentVariableW(wname.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (got == 0) {
            if (GetLastError() != ERROR_SUCCESS) return std::nullopt;  // not set
            return std::string();                                        // set, but empty
        }
        if (got < value.size()) {
            value.resize(got);
            return utf8_from_wide(value);
        }
        value.resize(got);  // too small: got is the size needed, with the terminator; try again
    }
    return std::nullopt;  // the value kept growing under us
}

std::string executable_path() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD got = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (got == 0) return {};
        if (got < buffer.size()) {
            buffer.resize(got);
            return utf8_from_wide(buffer);
        }
        // Doubling from MAX_PATH gives sizes 260, 520, … 16640, 33280, so there are at most eight
        // calls before giving up.
        if (buffer.size() >= 32768) return {};  // longer than any path Windows allows
        buffer.resize(buffer.size() * 2);
    }
}

#else

std::optional<std::string> environment_variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string executable_path() {
    std::error_code ec;
    // /proc/self/exe is Linux's link to the running program file; any error gives "".
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : utf8_from_path(p);
}

#endif

void write_file_atomic(std::string_view path, std::string_view bytes) {
    write_file_atomic(path, [&](const ByteSink& sink) { sink(bytes); });
}

}  // namespace splicora
