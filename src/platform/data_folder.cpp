#include "platform/data_folder.h"

#include "platform/file_system.h"

#include <mutex>

namespace splicora::data_folder {
namespace {

// Made on first use, so that the folder can be set while the program's (or
// a test program's) other static objects are being made.
struct State {
    std::mutex mutex;
    std::string data_dir;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

std::string data_dir() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.data_dir;
}

void set_data_dir(std::string folder) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.data_dir = std::move(folder);
}

std::string user_data_dir() {
    if (auto chosen = environment_variable("SPLICORA_DATA_DIR"); chosen && !chosen->empty()) return *chosen;
#ifdef _WIN32
    if (auto local = environment_variable("LOCALAPPDATA"); local && !local->empty()) return join_path(*local, "Splicora");
#else
    if (auto xdg = environment_variable("XDG_DATA_HOME"); xdg && !xdg->empty()) return join_path(*xdg, "splicora");
    if (auto home = environment_variable("HOME"); home && !home->empty()) {
        return join_path(join_path(*home, ".local/share"), "splicora");
    }
#endif
    return {};
}

std::string data_file(const std::string& name) {
    const std::string dir = data_dir();
    return dir.empty() ? name : join_path(dir, name);
}

}  // namespace splicora::data_folder
