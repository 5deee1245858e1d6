#include "store/projects.h"

#include "base/log.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "platform/file_system.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace splicora {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProjectsFolders[] = {"com.lved.capcut", "com.lveditor.draft"};

// A value that is not text, as JSON text on one line: {"a": 1} and [1, 2]
// rather than the writer's indented lines.
std::string one_line(const json::Value& value) {
    const std::string text = json::to_text(value);
    std::string line;
    line.reserve(text.size());
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string_view piece(text.data() + start, end - start);
        const std::size_t indent = piece.find_first_not_of(' ');
        piece.remove_prefix(indent == std::string_view::npos ? piece.size() : indent);
        const bool closing = !piece.empty() && (piece.front() == '}' || piece.front() == ']');
        const bool after_opening = !line.empty() && (line.back() == '{' || line.back() == '[');
        if (!line.empty() && !closing && !after_opening) line += ' ';
        line += piece;
        start = end + 2;
    }
    return line;
}

constexpr std::uintmax_t kMaxIndexBytes = 16u << 20;

// A timeline id that names a folder inside Timelines and nothing else.
bool is_plain_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

// The folder that Timelines/project.json names as the main timeline, or an
// empty text when it names none that exists.
std::string main_timeline_folder(const std::string& timelines, const Log& log) {
    const std::string index = join_path(timelines, kTimelinesIndexName);
    std::error_code ec;
    if (!fs::is_regular_file(path_from_utf8(index), ec)) return {};
    try {
        if (fs::file_size(path_from_utf8(index), ec) > kMaxIndexBytes) throw IoError("the file is too large");
        const json::Value project = json::parse(read_file(index));
        const json::Value* id = project.is_object() ? project.find("main_timeline_id") : nullptr;
        if (!id || !id->is_string() || !is_plain_name(id->str())) return {};
        const std::string folder = join_path(timelines, id->str());
        return is_directory(folder) ? folder : std::string();
    } catch (const Error& e) {
        log.diagnostic("[ERROR] " + index + ": " + describe(e) + "; the first timeline folder in name order is used");
        return {};
    }
}

// The entry of one project folder; `unreadable` (when given) is set to what
// was wrong with a meta file that exists but gives no name.
ProjectEntry read_entry(const std::string& folder_path, std::string* unreadable) {
    ProjectEntry entry;
    entry.path = folder_path;
    entry.id = file_name(folder_path);
    entry.name = entry.id;
    const std::string meta = join_path(folder_path, kMetaInfoName);
    const auto note = [unreadable](std::string what) {
        if (unreadable) *unreadable = std::move(what);
    };
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path_from_utf8(meta), ec);
    if (!ec && size > kMaxMetaInfoBytes) {  // not read: no meta file is that large
        note("larger than " + std::to_string(kMaxMetaInfoBytes >> 20) + " MB");
        return entry;
    }
    try {
        const json::Value info = json::parse(read_file(meta));
        if (!info.is_object()) {
            note("its top level is not an object");
            return entry;
        }
        const json::Value* name = info.find("draft_name");
        if (!name) {
            entry.name = "Unknown";
        } else if (name->is_string()) {
            entry.name = name->str();
        } else {
            entry.name = one_line(*name);
        }
    } catch (const std::exception& e) {
        // Missing, unreadable or not JSON: the folder name stands.
        note(e.what());
    }
    return entry;
}

}  // namespace

std::string timeline_folder(const std::string& root, const Log& log) {
    const std::string timelines = join_path(root, kTimelinesFolderName);
    if (!is_directory(timelines)) return {};
    if (std::string main = main_timeline_folder(timelines, log); !main.empty()) return main;
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(path_from_utf8(timelines), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code type_ec;
        if (it->is_directory(type_ec)) names.push_back(utf8_from_path(it->path().filename()));
    }
    if (names.empty()) return {};
    return join_path(timelines, *std::min_element(names.begin(), names.end()));
}

std::string project_document(const std::string& project_folder, const Log& log) {
    if (const std::string timeline = timeline_folder(project_folder, log); !timeline.empty()) {
        std::string candidate = join_path(timeline, kDocumentFileName);
        if (is_regular_file(candidate)) return candidate;
    }
    std::string own = join_path(project_folder, kDocumentFileName);
    return is_regular_file(own) ? own : std::string();
}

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

std::vector<ProjectEntry> list_capcut_projects(const std::string& base_path, const Log& log) {
    return survey_capcut_projects(base_path, log).projects;
}

ProjectSurvey survey_capcut_projects(const std::string& base_path, const Log& log) {
    ProjectSurvey survey;
    if (base_path.empty()) {
        survey.state = ProjectsFolderState::NoPath;
        return survey;
    }
    const auto unlistable = [&survey](const std::error_code& error) {
        survey.state = ProjectsFolderState::Unlistable;
        survey.error = error.message();
        return std::move(survey);
    };
    std::error_code ec;
    const fs::file_status status = fs::status(path_from_utf8(base_path), ec);
    if (status.type() == fs::file_type::not_found) {
        survey.state = ProjectsFolderState::Missing;
        return survey;
    }
    if (ec) return unlistable(ec);  // cannot even be looked at (no permission on the way)
    if (!fs::is_directory(status)) {
        survey.state = ProjectsFolderState::NotAFolder;
        return survey;
    }

    struct Folder {
        fs::path name;
        fs::file_time_type modified;
    };
    std::vector<Folder> folders;
    fs::directory_iterator it(path_from_utf8(base_path), ec);
    if (ec) return unlistable(ec);
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return unlistable(ec);
        const fs::directory_entry& entry = *it;
        std::error_code entry_ec;
        if (!entry.is_directory(entry_ec)) continue;  // links are followed
        const fs::file_time_type modified = entry.last_write_time(entry_ec);
        if (entry_ec) continue;  // vanished while listing
        folders.push_back({entry.path().filename(), modified});
    }
    if (ec) return unlistable(ec);

    std::stable_sort(folders.begin(), folders.end(),
                     [](const Folder& a, const Folder& b) { return a.modified > b.modified; });

    survey.projects.reserve(folders.size());
    for (const Folder& folder : folders) {
        const std::string path = join_path(base_path, utf8_from_path(folder.name));
        if (!path_exists(join_path(path, kMetaInfoName))) {
            survey.notes.push_back({path, FolderIssue::NoMetaInfo, {}});
            continue;
        }
        std::string unreadable;
        survey.projects.push_back(read_entry(path, &unreadable));
        if (!unreadable.empty()) survey.notes.push_back({path, FolderIssue::MetaUnreadable, std::move(unreadable)});
        if (project_document(path, log).empty()) survey.notes.push_back({path, FolderIssue::NoDocument, {}});
    }
    return survey;
}

ProjectEntry project_entry_for(const std::string& folder_path) {
    return read_entry(folder_path, nullptr);
}

}  // namespace splicora
