/*
 * Finds CapCut's projects folder under LOCALAPPDATA, lists the project folders in it newest first
 * and gives each a display name. list_capcut_projects collects the sub-folders with their
 * modification times, sorts them, keeps those holding the meta file and hands each to
 * project_entry_for. That function reads the meta file and falls back to the folder name whenever
 * the file cannot be used. Paths travel as UTF-8 text through the fs_util helpers.
 */
#include "utils/file_helper.h"

#include "json/reader.h"
#include "json/writer.h"
#include "utils/fs_util.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace splicora {

namespace fs = std::filesystem;

namespace {

// Tried in this order; the first folder that exists is the one returned.
constexpr const char* kProjectsFolders[] = {"com.lved.capcut", "com.lveditor.draft"};

// A value that is not text, as JSON text on one line: {"a": 1} and [1, 2]
// rather than the writer's indented lines.
std::string one_line(const json::Value& value) {
    // The writer's lines are split on "\r\n" and their indentation is dropped. They are joined
    // with one space, except after an opening bracket or before a closing one: "[\r\n  1,\r\n
    // 2\r\n]" becomes "[" then "[1," then "[1, 2" then "[1, 2]".
    const std::string text = json::to_text(value);
    std::string line;
    line.reserve(text.size());
    std::size_t start = 0;
    // The last piece ends at text.size(), so start then moves two past the end and the loop stops.
    while (start <= text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string_view piece(text.data() + start, end - start);
        const std::size_t indent = piece.find_first_not_of(' ');
        // A line of spaces only becomes an empty piece.
        piece.remove_prefix(indent == std::string_view::npos ? piece.size() : indent);
        const bool closing = !piece.empty() && (piece.front() == '}' || piece.front() == ']');
        const bool after_opening = !line.empty() && (line.back() == '{' || line.back() == '[');
        if (!line.empty() && !closing && !after_opening) line += ' ';
        line += piece;
        start = end + 2;
    }
    return line;
}

}  // namespace

std::string get_capcut_draft_path() {
    const auto local = environment_variable("LOCALAPPDATA");
    if (!local || local->empty()) return {};
    const std::string projects = join_path(join_path(join_path(*local, "CapCut"), "User Data"), "Projects");
    for (const char* folder : kProjectsFolders) {
        const std::string path = join_path(projects, folder);
        if (path_exists(path)) return path;
    }
    return {};
}

std::vector<ProjectEntry> list_capcut_projects(const std::string& base_path) {
    std::vector<ProjectEntry> projects;
    if (base_path.empty()) return projects;

    struct Folder {
        fs::path name;
        fs::file_time_type modified;
    };
    std::vector<Folder> folders;
    std::error_code ec;
    // The error_code overloads report a missing or unreadable folder through ec rather than by
    // throwing, so such a folder gives an empty list.
    fs::directory_iterator it(path_from_utf8(base_path), ec);
    if (ec) return projects;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        // An error partway through the listing gives an empty list, never a partial one.
        if (ec) return projects;
        const fs::directory_entry& entry = *it;
        std::error_code entry_ec;
        if (!entry.is_directory(entry_ec)) continue;  // links are followed
        const fs::file_time_type modified = entry.last_write_time(entry_ec);
        if (entry_ec) continue;  // vanished while listing
        folders.push_back({entry.path().filename(), modified});
    }
    if (ec) return projects;

    // Sorted newest first; stable_sort keeps folders with equal times in the order the file system
    // listed them.
    std::stable_sort(folders.begin(), folders.end(),
                     [](const Folder& a, const Folder& b) { return a.modified > b.modified; });

    projects.reserve(folders.size());
    for (const Folder& folder : folders) {
        const std::string path = join_path(base_path, utf8_from_path(folder.name));
        // Sub-folders without a meta file are not projects and are skipped.
        if (!path_exists(join_path(path, kMetaInfoName))) continue;
        projects.push_back(project_entry_for(path));
    }
    return projects;
}

ProjectEntry project_entry_for(const std::string& folder_path) {
    ProjectEntry entry;
    // id and name both start as the folder's last component, so every early return still yields a
    // named entry.
    entry.path = folder_path;
    entry.id = file_name(folder_path);
    entry.name = entry.id;
    const std::string meta = join_path(folder_path, kMetaInfoName);
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path_from_utf8(meta), ec);
    // When the size cannot be read, the read below is still tried; if it fails, the exception is
    // caught and the folder name stands.
    if (!ec && size > kMaxMetaInfoBytes) return entry;  // not read: no meta file is that large
    try {
        const json::Value info = json::parse(read_file(meta));
        if (!info.is_object()) return entry;
        const json::Value* name = info.find("draft_name");
        if (!name) {
            entry.name = "Unknown";
        } else if (name->is_string()) {
            entry.name = name->str();
        } else {
            entry.name = one_line(*name);
        }
    } catch (const std::exception&) {
        // Missing, unreadable or not JSON: the folder name stands.
    }
    return entry;
}

}  // namespace splicora
