#include "utils/app_paths.h"

#include "utils/fs_util.h"

#include <mutex>

namespace splicora::app_paths {
namespace {

std::mutex g_mutex;
std::string g_data_dir;

}  // namespace

std::string data_dir() {
    std::lock_guard lock(g_mutex);
    return g_data_dir;
}

void set_data_dir(std::string folder) {
    std::lock_guard lock(g_mutex);
    g_data_dir = std::move(folder);
}

std::string data_file(const std::string& name) {
    const std::string dir = data_dir();
    return dir.empty() ? name : join_path(dir, name);
}

}  // namespace splicora::app_paths
