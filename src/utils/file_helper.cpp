#include "utils/file_helper.h"

#include "json/reader.h"
#include "json/writer.h"
#include "utils/fs_util.h"

namespace splicora {

ProjectEntry project_entry_for(const std::string& folder_path) {
    ProjectEntry entry;
    entry.path = folder_path;
    entry.id = file_name(folder_path);
    entry.name = entry.id;
    const std::string meta = join_path(folder_path, kMetaInfoName);
    try {
        const json::Value info = json::parse(read_file(meta));
        if (!info.is_object()) return entry;
        const json::Value* name = info.find("draft_name");
        if (!name) {
            entry.name = "Unknown";
        } else if (name->is_string()) {
            entry.name = name->str();
        } else {
            entry.name = json::to_text(*name);
        }
    } catch (const std::exception&) {
        // Missing, unreadable or not JSON: the folder name stands.
    }
    return entry;
}

}  // namespace splicora
