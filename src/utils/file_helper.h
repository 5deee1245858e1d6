// CapCut's projects folder and the projects in it.
//
//   <LOCALAPPDATA>/CapCut/User Data/Projects/com.lved.capcut/     the default
//       <project folder>/draft_meta_info.json   {"draft_name": "..."}
//       <project folder>/draft_content.json
#pragma once

#include "utils/project.h"

#include <cstdint>
#include <string>
#include <vector>

namespace splicora {

inline constexpr const char* kMetaInfoName = "draft_meta_info.json";
// A meta file larger than this is not read (the folder name stands); CapCut
// writes a few kilobytes.
inline constexpr std::uintmax_t kMaxMetaInfoBytes = 64u << 20;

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
std::vector<ProjectEntry> list_capcut_projects(const std::string& base_path);

// The entry for one project folder, named as the project list names it:
// draft_name from draft_meta_info.json, "Unknown" when that member is
// absent, the folder name when the file is missing, unreadable or larger
// than kMaxMetaInfoBytes or its top level is not an object. A draft_name
// that is not text is shown as its JSON text on one line.
ProjectEntry project_entry_for(const std::string& folder_path);

}  // namespace splicora
