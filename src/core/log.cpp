/*
 * Formats the local time of day as a log line prefix.
 */
#include "core/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace splicora {

std::string time_stamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // "[HH:MM:SS] " is 11 characters plus the terminator, so 16 bytes is enough.
    char buf[16];
    std::snprintf(buf, sizeof buf, "[%02d:%02d:%02d] ", local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

}  // namespace splicora
