#include "base/files.h"
#include "base/texts.h"

#include "base/error.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace splicora {

namespace fs = std::filesystem;

fs::path path_from_utf8(std::string_view utf8) {
    return fs::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string utf8_from_path(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

#ifdef _WIN32

std::wstring wide_from_utf8(std::string_view utf8) { return path_from_utf8(utf8).wstring(); }

std::string utf8_from_wide(const std::wstring& text) { return utf8_from_path(fs::path(text)); }

// The system's own text for an error code, in the user's language, as
// UTF-8. (std::system_category() asks for it in the ANSI code page, which
// garbles every non-English message in a UTF-8 log line.)
std::string system_message(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (length > 0 && buffer) text.assign(buffer, length);
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    if (text.empty()) return "error " + std::to_string(code);
    try {
        return utf8_from_wide(text);
    } catch (const std::exception&) {
        return "error " + std::to_string(code);
    }
}

namespace {

[[noreturn]] void fail(std::string_view what, std::string_view path, DWORD code) {
    throw IoError(std::string(what) + " " + std::string(path) + ": " + system_message(code));
}

}  // namespace

std::string read_file(std::string_view path) {
    HANDLE h = CreateFileW(wide_from_utf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) fail(tr("không mở được"), path, GetLastError());
    // Straight into the text, sized from the file: no copy through a buffer.
    std::string bytes;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(h, &size) && size.QuadPart > 0) bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t have = 0;
    char more[1 << 12];  // past the size the file had: whether it grew meanwhile
    for (;;) {
        const bool within = have < bytes.size();
        const DWORD want =
            within ? static_cast<DWORD>(std::min<std::size_t>(bytes.size() - have, 1u << 30)) : DWORD{sizeof more};
        DWORD got = 0;
        if (!ReadFile(h, within ? bytes.data() + have : more, want, &got, nullptr)) {
            const DWORD code = GetLastError();
            CloseHandle(h);
            fail(tr("không đọc được"), path, code);
        }
        if (got == 0) break;
        if (!within) bytes.append(more, got);
        have += got;
    }
    CloseHandle(h);
    bytes.resize(have);
    return bytes;
}

#else

std::string system_message(unsigned long code) { return std::system_category().message(static_cast<int>(code)); }

namespace {

[[noreturn]] void fail(std::string_view what, std::string_view path, int code) {
    throw IoError(std::string(what) + " " + std::string(path) + ": " + system_message(code));
}

}  // namespace

std::string read_file(std::string_view path) {
    const std::string p(path);
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(tr("không mở được"), path, errno);
    std::string bytes;
    struct stat st {};
    std::size_t expected = 0;
    if (::fstat(fd, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            ::close(fd);
            fail(tr("không đọc được"), path, EISDIR);
        }
        if (st.st_size > 0) expected = static_cast<std::size_t>(st.st_size);
    }
    // Straight into the text, sized from the file: no copy through a
    // buffer. A large file's memory is asked for in huge pages where the
    // system gives them, so that filling it costs a few page faults, not
    // one per 4 KB.
    bytes.reserve(expected);
#if defined(MADV_HUGEPAGE)
    if (expected >= (8u << 20)) {
        const auto begin = (reinterpret_cast<std::uintptr_t>(bytes.data()) + 4095) & ~std::uintptr_t{4095};
        const auto end = (reinterpret_cast<std::uintptr_t>(bytes.data()) + expected) & ~std::uintptr_t{4095};
        if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#endif
    bytes.resize(expected);
    std::size_t have = 0;
    char more[1 << 12];  // past the size the file had: whether it grew meanwhile
    for (;;) {
        const bool within = have < bytes.size();
        const ssize_t got = within ? ::read(fd, bytes.data() + have, bytes.size() - have) : ::read(fd, more, sizeof more);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            fail(tr("không đọc được"), path, code);
        }
        if (got == 0) break;
        if (!within) bytes.append(more, static_cast<std::size_t>(got));
        have += static_cast<std::size_t>(got);
    }
    bytes.resize(have);
    ::close(fd);
    return bytes;
}

#endif

}  // namespace splicora
