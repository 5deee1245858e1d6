// Paths as UTF-8 text, and reading a whole file: what every layer needs,
// the JSON reader included. The rest of the file functions (joining paths,
// writing files safely) are in platform/file_system.h.
//
// The program keeps every path as UTF-8 text. The one pair of functions
// below converts between that text and std::filesystem::path; on Windows
// the path is wide (UTF-16), so Vietnamese and Chinese folder names never
// pass through the ANSI code page. Nothing else builds a
// std::filesystem::path from text.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace splicora {

std::filesystem::path path_from_utf8(std::string_view utf8);
std::string utf8_from_path(const std::filesystem::path& path);

#ifdef _WIN32
// The same pair for the system's wide-character calls (CreateFileW and
// the like): path_from_utf8(utf8).wstring(), and back.
std::wstring wide_from_utf8(std::string_view utf8);
std::string utf8_from_wide(const std::wstring& text);
#endif

// The whole file as bytes. IoError naming the file when it cannot be read.
std::string read_file(std::string_view path);

// The system's text for an error code (errno, or GetLastError() on
// Windows), as UTF-8.
std::string system_message(unsigned long code);

}  // namespace splicora
