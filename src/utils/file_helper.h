// CapCut's projects folder and the projects in it.
#pragma once

#include "core/project.h"

#include <string>

namespace splicora {

inline constexpr const char* kMetaInfoName = "draft_meta_info.json";

// The entry for one project folder, named as the project list names it:
// draft_name from draft_meta_info.json, "Unknown" when that member is
// absent, the folder name when the file is missing or unreadable or its top
// level is not an object. A draft_name that is not text is shown as its
// JSON text.
ProjectEntry project_entry_for(const std::string& folder_path);

}  // namespace splicora
