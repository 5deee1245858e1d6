// What the parser hands to an action: its options, the projects named on
// the command line, and the sinks.
#pragma once

#include "batches/batch.h"
#include "batches/command_options.h"
#include "library/library.h"

#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace splicora::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Thrown by an action for a usage error; the message goes to standard error.
using splicora::UsageError;

struct Invocation {
    std::string action;
    GivenOptions options;                  // given options in order; flags hold ""
    Projects projects;                     // PROJECT_DIR... as the project list names them
    std::optional<std::string> operand;    // the one operand of an action without projects
    std::vector<std::string> operands;     // every operand, for an action that reads them itself
    std::optional<std::string> library_file;                  // --library FILE
    bool no_time = false;
    bool verbose = false;  // --verbose: the developer's detail lines too
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
    Log log;  // lines stamped to out, diagnostics and errors to err
    std::unique_ptr<TemplateLibrary> library;  // once an action has opened it

    bool has(const std::string& name) const { return options.has(name); }
    // The last value given for the option, or nothing.
    std::optional<std::string> value(const std::string& name) const { return options.value(name); }
    std::vector<std::string> values(const std::string& name) const { return options.all(name); }
};

// A project folder named on the command line, as the project list names
// it; a UsageError when it is no folder.
ProjectEntry project_argument(const std::string& folder);

// Exit status of a batch that ran: 1 when a project needs action (failed,
// stranded, or skipped for a reason the user must act on) or an error
// ended the batch; each such project goes to standard error as
// "{name} ({path}): {reason}".
int exit_status(const Invocation& inv, const BatchResult& result);
// Writes the tab's refusal line to standard error: exit status 2.
int refuse(const Invocation& inv, const Refusal& refusal);
// Before a batch that writes projects' documents, once its input is
// checked: the line about a running CapCut on standard error when one runs
// (batches/running_capcut.h). The batch goes on either way.
void warn_if_capcut_runs(const Invocation& inv);

}  // namespace splicora::cli
