#include "utils/app_paths.h"

#include "utils/fs_util.h"

#include <mutex>

namespace splicora::app_paths {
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

std::string data_file(const std::string& name) {
    const std::string dir = data_dir();
    return dir.empty() ? name : join_path(dir, name);
}

}  // namespace splicora::app_paths
