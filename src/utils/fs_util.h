// Paths and whole-file I/O for the core.
//
// The core keeps every path as UTF-8 text. The one pair of functions below
// converts between that text and std::filesystem::path; on Windows the path
// is wide (UTF-16), so Vietnamese and Chinese folder names never pass
// through the ANSI code page. Nothing else in the core builds a
// std::filesystem::path from text.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace splicora {

std::filesystem::path path_from_utf8(std::string_view utf8);
std::string utf8_from_path(const std::filesystem::path& path);

// Joins a folder and a name in the platform's own form (a backslash on
// Windows): join_path("C:\\Projects", "Dự án 1").
std::string join_path(std::string_view folder, std::string_view name);
// The last component: file_name("/a/b/c") == "c".
std::string file_name(std::string_view path);
// The folder that holds the path: parent_path("/a/b/c") == "/a/b".
std::string parent_path(std::string_view path);

bool path_exists(std::string_view path);     // anything, links followed
bool is_directory(std::string_view path);    // a folder or a link to one
bool is_regular_file(std::string_view path);

// The whole file as bytes. IoError naming the file when it cannot be read.
std::string read_file(std::string_view path);

// Writes a file so that it is either replaced whole or left as it was:
// the bytes go to a temporary file beside it, are flushed to the disk and
// then moved over the old file in one step. produce(sink) writes the bytes
// through sink, in as many pieces as it likes. On any failure the temporary
// file is removed and an IoError (or the producer's own error) passes on.
using ByteSink = std::function<void(std::string_view)>;
void write_file_atomic(std::string_view path, const std::function<void(const ByteSink&)>& produce);
void write_file_atomic(std::string_view path, std::string_view bytes);

// The system's text for an error code (errno, or GetLastError() on
// Windows), as UTF-8.
std::string system_message(unsigned long code);

// Deletes a file; false (and no error) when it cannot be deleted.
bool remove_file_quietly(std::string_view path) noexcept;

// The environment variable as UTF-8, or nothing when it is not set.
std::optional<std::string> environment_variable(const char* name);

// The full path of the running program file.
std::string executable_path();

}  // namespace splicora
