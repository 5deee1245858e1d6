// A project found in a projects folder: the folder name, the name CapCut
// shows for it (draft_name), and the folder's full path.
#pragma once

#include <string>
#include <vector>

namespace splicora {

struct ProjectEntry {
    std::string id;
    std::string name;
    std::string path;
};

// The projects a batch runs over, in its order.
using Projects = std::vector<ProjectEntry>;

}  // namespace splicora
