// CapCut's projects folder and the projects in it.
//
//   <LOCALAPPDATA>/CapCut/User Data/Projects/com.lved.capcut/     the default
//       <project folder>/draft_meta_info.json   {"draft_name": "..."}
//       <project folder>/draft_content.json
#pragma once

#include "base/log.h"

#include "store/project.h"

#include <cstdint>
#include <string>
#include <vector>

namespace splicora {

inline constexpr const char* kMetaInfoName = "draft_meta_info.json";
inline constexpr const char* kDocumentFileName = "draft_content.json";
// Newer CapCut keeps each timeline of a project in a folder of its own:
//   <project folder>/Timelines/project.json                      {"main_timeline_id": "B", ...}
//   <project folder>/Timelines/<timeline>/draft_content.json
inline constexpr const char* kTimelinesFolderName = "Timelines";
inline constexpr const char* kTimelinesIndexName = "project.json";
// CapCut's files beside a document that a save deletes, so that CapCut
// does not bring back what the save replaced.
inline constexpr const char* kSideFileNames[] = {"draft_content.json.bak", "template.tmp", "template-2.tmp",
                                                 "draft_settings"};
// A save renames the project folder to "<folder>_sync" and back (which
// makes a running CapCut reload the project).
inline constexpr const char* kSyncFolderSuffix = "_sync";
// A meta file larger than this is not read (the folder name stands); CapCut
// writes a few kilobytes.
inline constexpr std::uintmax_t kMaxMetaInfoBytes = 64u << 20;

// The timeline folder of a project folder: the one that
// Timelines/project.json names as main_timeline_id, without that member (or
// its folder) the first sub-folder of Timelines in name order; "" when
// there is none. An index that cannot be read is an "[ERROR] ..." diagnostic on `log`.
std::string timeline_folder(const std::string& project_folder, const Log& log);

// The document a batch edits in a project folder: the timeline folder's
// draft_content.json when there is one, else the folder's own; "" when
// neither exists.
std::string project_document(const std::string& project_folder, const Log& log);

// CapCut's default projects folder, or "" when LOCALAPPDATA is not set or
// the folder does not exist. Looks for "CapCut/User Data/Projects/
// com.lved.capcut" and, where that is missing, for the ".../com.lveditor.draft"
// of current CapCut releases.
std::string get_capcut_draft_path();

// The projects of a projects folder, newest first: every sub-folder (or
// link to one) that holds a draft_meta_info.json, ordered by the folder's
// own modification time, folders of equal time in the order the file
// system listed them. Each is named as project_entry_for names it, with the
// path in the platform's form. An empty, missing or unlistable base_path,
// or one that is not a folder, gives an empty list.
std::vector<ProjectEntry> list_capcut_projects(const std::string& base_path, const Log& log);

// What a listing found besides the projects, so that the project list can
// say why a folder is missing from it or looks odd.
//
//   projects/
//     a/  draft_meta_info.json  draft_content.json     listed
//     b/  draft_content.json                           not listed: NoMetaInfo
//     c/  draft_meta_info.json (not JSON)              listed under "c": MetaUnreadable
//     d/  draft_meta_info.json                         listed: NoDocument
enum class FolderIssue {
    NoMetaInfo,      // not listed: the folder has no draft_meta_info.json
    MetaUnreadable,  // listed under the folder's name: the meta file cannot be read,
                     // is too large, not JSON or not an object
    NoDocument,      // listed, but no draft_content.json in the folder or under Timelines
};

struct FolderNote {
    std::string path;  // the folder's full path, as a listed project's path
    FolderIssue issue = FolderIssue::NoMetaInfo;
    std::string detail;  // MetaUnreadable: what was wrong with the file
};

enum class ProjectsFolderState {
    Listed,      // the folder was listed (it may hold no project)
    NoPath,      // base_path is empty
    Missing,     // nothing exists at base_path
    NotAFolder,  // a file, not a folder
    Unlistable,  // the folder's entries cannot be read
};

struct ProjectSurvey {
    ProjectsFolderState state = ProjectsFolderState::Listed;
    std::string error;                  // Unlistable: the system's description
    std::vector<ProjectEntry> projects;  // exactly what list_capcut_projects gives
    std::vector<FolderNote> notes;       // in the order of the listing, newest first
};

// list_capcut_projects with the reasons: the projects, the folders it did
// not list, and the listed folders whose meta file could not be read or
// which hold no document.
ProjectSurvey survey_capcut_projects(const std::string& base_path, const Log& log);

// The entry for one project folder, named as the project list names it:
// draft_name from draft_meta_info.json, "Unknown" when that member is
// absent, the folder name when the file is missing, unreadable or larger
// than kMaxMetaInfoBytes or its top level is not an object. A draft_name
// that is not text is shown as its JSON text on one line.
ProjectEntry project_entry_for(const std::string& folder_path);

}  // namespace splicora
