// The log function that operations, the runner and the batches write to.
// It takes one line without a time stamp; the window's write_log and the
// command line put "[HH:MM:SS] " in front.
#pragma once

#include <functional>
#include <string>

namespace splicora {

using LogFunc = std::function<void(const std::string&)>;

// "[09:05:03] " for the local time of day now.
std::string time_stamp();

}  // namespace splicora
