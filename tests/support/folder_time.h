// Sets the modification time of a folder (or file) in tests. The standard
// library cannot do it for folders on Windows, where the folder must be
// opened with backup semantics.
#pragma once

#include "platform/file_system.h"

#include <chrono>
#include <stdexcept>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace splicora::test {

// A fixed moment in 2020 plus `seconds`; only the order of such times matters.
inline void set_folder_time(const std::string& path, int seconds) {
#ifdef _WIN32
    // FILETIME counts 100 ns since 1601; Unix time starts 11,644,473,600 s later.
    const unsigned long long ticks = (1'600'000'000ull + static_cast<unsigned long long>(seconds) + 11'644'473'600ull) *
                                     10'000'000ull;
    FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
    HANDLE h = CreateFileW(wide_from_utf8(path).c_str(), FILE_WRITE_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path + " to set its time");
    const bool ok = SetFileTime(h, nullptr, nullptr, &time);
    CloseHandle(h);
    if (!ok) throw std::runtime_error("cannot set the time of " + path);
#else
    std::filesystem::last_write_time(path_from_utf8(path), std::filesystem::file_time_type::clock::time_point(
                                                               std::chrono::seconds(1'600'000'000 + seconds)));
#endif
}

}  // namespace splicora::test
