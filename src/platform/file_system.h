// Paths and whole-file I/O. Paths are UTF-8 text (base/files.h converts
// them and reads whole files).
#pragma once

#include "base/files.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace splicora {

// Joins a folder and a name in the platform's own form (a backslash on
// Windows): join_path("C:\\Projects", "Dự án 1").
std::string join_path(std::string_view folder, std::string_view name);
// The last component: file_name("/a/b/c") == "c".
std::string file_name(std::string_view path);
// The folder that holds the path: parent_path("/a/b/c") == "/a/b".
std::string parent_path(std::string_view path);

// A name no other call gives, in this process or another: the time (so
// that names sort oldest first), a random number and a count, as
// "1766012345678901234-83647121-0". Every temporary or journal file takes
// its name from here.
std::string unique_name();

// Renames a folder; false when `to` already exists or the rename fails.
// Never replaces anything.
bool rename_folder(const std::string& from, const std::string& to);

bool path_exists(std::string_view path);     // anything, links followed
bool is_directory(std::string_view path);    // a folder or a link to one
bool is_regular_file(std::string_view path);

// Writes a file so that it is either replaced whole or left as it was:
// the bytes go to a temporary file beside it, are flushed to the disk and
// then moved over the old file in one step. produce(sink) writes the bytes
// through sink, in as many pieces as it likes. On any failure the temporary
// file is removed and an IoError (or the producer's own error) passes on.
// The temporary file is named "<file><kTemporaryMark><unique_name()>".
inline constexpr const char* kTemporaryMark = ".splicora-tmp-";
using ByteSink = std::function<void(std::string_view)>;
void write_file_atomic(std::string_view path, const std::function<void(const ByteSink&)>& produce);
void write_file_atomic(std::string_view path, std::string_view bytes);

// The same in two steps, so that several files can be made ready before
// any of them is replaced: the bytes go to the temporary file when the
// object is made (an error there removes it and passes on), commit() moves
// it over `path`. A file never committed is removed with the object.
class PendingFile {
public:
    PendingFile(std::string_view path, const std::function<void(const ByteSink&)>& produce);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // IoError naming `path` when the move fails; then nothing changed.
    void commit();
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string temporary_;
    bool committed_ = false;
};

// Deletes a file; false (and no error) when it cannot be deleted.
bool remove_file_quietly(std::string_view path) noexcept;

// The environment variable as UTF-8, or nothing when it is not set.
std::optional<std::string> environment_variable(const char* name);

// The full path of the running program file.
std::string executable_path();

}  // namespace splicora
