// splicora-cli: every button of the window as a command.
//
//   splicora-cli list [--projects DIR]
//   splicora-cli ACTION [OPTIONS] PROJECT_DIR...
//   splicora-cli show [--svg FILE] [--before BATCH] PROJECT_DIR...
//   splicora-cli --help | ACTION --help | --version
//
// Log lines go to `out` with "[HH:MM:SS] " in front (--no-time drops it);
// errors and the tab's refusals go to `err`. The result is the exit status:
// 0 all went well, 1 a project failed with an error, 2 a usage error or
// input the tab would refuse before its batch starts.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace splicora::cli {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace splicora::cli
