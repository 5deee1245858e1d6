// The log function that operations, the per-project step and the batches
// write to.
// It takes one line without a time stamp; the window's write_log and the
// command line put "[HH:MM:SS] " in front.
#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace splicora {

using LogFunc = std::function<void(const std::string&)>;

// "[09:05:03] " for the local time of day now.
std::string time_stamp();

// The local calendar time of `t`, on Windows and elsewhere alike.
std::tm local_time(std::time_t t);
// `format` (printf style) filled with year, month, day, hour, minute and
// second of the local time of `t`, in that order:
// format_local_time(t, "%04d-%02d-%02d %02d:%02d:%02d") == "2024-06-12 15:30:12".
std::string format_local_time(std::time_t t, const char* format);

}  // namespace splicora
