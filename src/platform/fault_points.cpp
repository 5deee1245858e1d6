#include "platform/fault_points.h"

#include <atomic>
#include <mutex>

namespace splicora::fault {
namespace {

std::atomic<bool> g_installed{false};
std::mutex g_mutex;
std::recursive_mutex g_calls;  // a batch's steps run on several threads: the hook sees one call at a time (it may save, and ask again, itself)
Hook g_hook;

}  // namespace

void set_hook(Hook hook) {
    std::lock_guard lock(g_mutex);
    g_installed = static_cast<bool>(hook);
    g_hook = std::move(hook);
}

bool fails(Point point, std::string_view subject) {
    if (!g_installed.load(std::memory_order_relaxed)) return false;
    Hook hook;
    {
        std::lock_guard lock(g_mutex);
        hook = g_hook;
    }
    if (!hook) return false;
    std::lock_guard calls(g_calls);
    return hook(point, subject);
}

}  // namespace splicora::fault
