// A project found in a projects folder: the folder name, the name CapCut
// shows for it (draft_name), and the folder's full path.
#pragma once

#include <string>

namespace splicora {

struct ProjectEntry {
    std::string id;
    std::string name;
    std::string path;
};

}  // namespace splicora
