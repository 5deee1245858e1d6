// splicora-cli: every button of the window as a command.
//
//   splicora-cli list [--projects DIR]
//   splicora-cli ACTION [OPTIONS] PROJECT_DIR...
//   splicora-cli show [--svg FILE] [--before BATCH] PROJECT_DIR...
//   splicora-cli backups | undo [BATCH] [--force]
//   splicora-cli recipe list | show NAME | run NAME PROJECT_DIR... | save NAME --from FILE
//   splicora-cli --help | ACTION --help | --version
//
// Global options: --data-dir DIR (else $SPLICORA_DATA_DIR, else the
// per-user folder; see data_folder::user_data_dir), --library FILE, --no-time.
// Log lines go to `out` with "[HH:MM:SS] " in front (--no-time drops it);
// errors, the tab's refusals and the projects that need action go to
// `err`. The result is the exit status: 0 every project was done or needed
// no change, 1 a project failed or was skipped for a reason the user must
// act on (needs_action), 2 a usage error or input the tab would refuse
// before its batch starts.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace splicora::cli {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace splicora::cli
