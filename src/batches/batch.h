// What every button's batch shares: the selected projects in list order, a
// log function, a control that is told the progress and carries the stop
// flag, and one skeleton that walks the projects through the per-project
// step (store/step.h) and counts their outcomes the same way everywhere.
// The window runs a batch on a worker thread; the command line runs it
// directly.
//
// A batch is split in two so that the window can ask its yes/no question in
// between: check_...() reads the fields and either refuses (the tab's own
// error line) or gives the options; run_...() logs the batch's lines, walks
// the projects and returns the result.
//
//   start line
//   per project:  before line · the step's lines · after line (the tab's success line)
//   closing line                       (not written when an error ended the batch)
//   "{s} thành công, {f} lỗi, {k} bỏ qua"   when anything was not a success,
//   then one line per project that failed, was skipped or left stranded
#pragma once

#include "store/backups.h"
#include "base/log.h"
#include "store/outcome.h"
#include "store/step.h"
#include "store/project.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace splicora {

namespace dry_run {
class Results;
}

class BatchControl {
public:
    virtual ~BatchControl() = default;
    // Before project `done` (counting from 0) of `total`, and once more with
    // done == total at the end.
    virtual void on_progress(std::size_t done, std::size_t total) { (void)done, (void)total; }
    void request_stop() noexcept { stop_.store(true); }
    bool stop_requested() const noexcept { return stop_.load(); }

private:
    std::atomic<bool> stop_{false};
};

struct BatchContext {
    Log log;
    BatchControl* control = nullptr;  // optional
    // The button's action, as the command line names it ("split",
    // "random-cut", ...): names the batch among the backups.
    std::string action;
    // Set for a dry run (batches/dry_run.h): nothing is written, and what
    // every save would write is held here.
    dry_run::Results* dry = nullptr;
    // Where the user reads every problem of a project (step::kCheckCommand,
    // or the window's "Kiểm tra").
    std::string check_hint = step::kCheckCommand;
};

struct BatchResult {
    std::size_t total = 0;      // selected projects
    std::size_t processed = 0;  // projects the batch went through
    std::size_t succeeded = 0;  // Done
    std::size_t failed = 0;     // Failed and Stranded
    std::size_t skipped = 0;    // Skipped and NoChange
    bool stopped = false;       // the user stopped the batch
    // The error that ended the batch (a batch whose projects' errors are not
    // caught ends at the first); empty when none did.
    std::string ended_by;
    // One per project the batch went through, in its order.
    std::vector<ProjectOutcome> outcomes;
    // The backup batch that keeps the documents this batch replaced; empty
    // when it saved nothing.
    std::string backup_batch;

    // Whether any project needs the user to act (see needs_action).
    bool needs_action() const;
};

// The tab's error line when it refuses to start (no project, a bad field).
struct Refusal {
    std::string line;
};

template <class Options>
using Checked = std::variant<Options, Refusal>;

// How one button's batch frames its projects; every member is optional.
struct BatchFrame {
    std::string start_line;
    // Logged before each project's step ("   Đang xử lý: {name}...").
    std::function<std::string(const ProjectEntry&)> before;
    // Called after each project's step with its outcome, for the tab's own
    // lines ("   ✅ Thành công!" for a success).
    std::function<void(const ProjectEntry&, const ProjectOutcome&)> after;
    // After the walk, before the closing line: outcomes that only the end of
    // the batch decides may be revised here (the counts follow them).
    std::function<void(BatchResult&)> settle;
    // The closing line, from the counts.
    std::function<std::optional<std::string>(const BatchResult&)> closing;
    // Whether a failed project ends the batch (the tabs whose errors are
    // not caught): "❌ Lỗi hệ thống, đã dừng: {error}" and no closing line.
    bool failure_ends_batch = false;
    // Whether each step runs on a thread of its own, so that the next
    // project is worked on while this one's folder sits out its pause
    // (batches/in_flight.h). False: every step on the batch's thread,
    // one after the other, for steps that save no project and call back
    // into the caller (the scan writes its own log, which the window hands
    // to its interface thread: Qt on a plain thread is what MinGW's runtime
    // does not survive).
    bool steps_on_threads = true;
};

using ProjectStep = std::function<ProjectOutcome(const ProjectEntry&, const step::Context&)>;

// Walks the projects in order through `step`: progress before each, the
// stop flag after each (a stop is logged as one line and ends the walk).
// The walk is one backup batch named after ctx.action, handed to every
// step, so that every document saved in it can be put back with one undo.
// An error escaping a step counts as that project's failure.
BatchResult run_batch(const Projects& projects, BatchContext& ctx, const BatchFrame& frame, const ProjectStep& step);
// The same over a backup batch the caller made (the undo marks its own).
BatchResult run_batch(const Projects& projects, BatchContext& ctx, const BatchFrame& frame, const ProjectStep& step,
                      backups::Batch& backup);

// An `after` that logs prefix + the project's name for a success
// (" + Thành công: {name}").
std::function<void(const ProjectEntry&, const ProjectOutcome&)> log_success(const LogFunc& log, std::string prefix);

// The line logged when the user stops a batch.
std::string stop_line(std::size_t done, std::size_t total);
// The line that ends a batch at a failed project.
std::string batch_error_line(const std::string& error);
// "{s} thành công, {f} lỗi, {k} bỏ qua" and one line per project that was
// no success and no mere "nothing to change"; nothing when all succeeded.
std::vector<std::string> summary_lines(const BatchResult& result);

}  // namespace splicora
