#include "base/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace splicora {

std::tm local_time(std::time_t t) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    return local;
}

std::string format_local_time(std::time_t t, const char* format) {
    const std::tm local = local_time(t);
    char buf[64];
    std::snprintf(buf, sizeof buf, format, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec);
    return buf;
}

std::string time_stamp() {
    const std::tm local = local_time(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
    char buf[16];
    std::snprintf(buf, sizeof buf, "[%02d:%02d:%02d] ", local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

}  // namespace splicora
