// What every button's batch shares: the selected projects in list order, a
// log function, and a control that is told the progress and carries the
// stop flag. The window runs a batch on a worker thread; the command line
// runs it directly.
//
// A batch is split in two so that the window can ask its yes/no question in
// between: check_...() reads the fields and either refuses (the tab's own
// error line) or gives the options; run_...() logs the batch's lines, walks
// the projects and returns the counts.
#pragma once

#include "core/backups.h"
#include "core/batches/outcome.h"
#include "core/log.h"
#include "core/project.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace splicora {

struct BatchResult;

class BatchControl {
public:
    virtual ~BatchControl() = default;
    // Before project `done` (counting from 0) of `total`, and once more with
    // done == total at the end.
    virtual void on_progress(std::size_t done, std::size_t total) { (void)done, (void)total; }
    // Once the walk over the projects has ended, also when an error ended
    // it: the outcomes so far and the backup batch the walk saved into.
    // Called on the batch's thread; must not throw.
    virtual void on_walk_end(const BatchResult& result) noexcept { (void)result; }
    void request_stop() noexcept { stop_.store(true); }
    bool stop_requested() const noexcept { return stop_.load(); }

private:
    std::atomic<bool> stop_{false};
};

struct BatchContext {
    LogFunc log;
    BatchControl* control = nullptr;  // optional
    // The button's action, as the command line names it ("split",
    // "random-cut", ...): names the batch among the backups.
    std::string action;
};

struct BatchResult {
    std::size_t total = 0;      // selected projects
    std::size_t processed = 0;  // projects the batch went through
    std::size_t succeeded = 0;  // what the tab counts as a success
    std::size_t failed = 0;     // projects whose error was caught and logged
    std::vector<std::string> errors;  // their one-line descriptions, for standard error
    bool stopped = false;       // the user stopped the batch
    // One per project the batch went through, in its order.
    std::vector<ProjectOutcome> outcomes;
    // The backup batch that holds the documents this batch replaced; empty
    // when it saved nothing.
    std::string backup_batch;
};

// The tab's error line when it refuses to start (no project, a bad field).
struct Refusal {
    std::string line;
};

template <class Options>
using Checked = std::variant<Options, Refusal>;

using Projects = std::vector<ProjectEntry>;

// Walks the projects in order: progress before each, the stop flag after
// each. A stop is logged as one line and ends the walk; body(project) may
// throw, which ends the batch as well (the caller reports it). The walk is
// one backup batch named after ctx.action: every document saved in it can
// be put back with one undo.
template <class Body>
void for_each_project(const Projects& projects, BatchContext& ctx, BatchResult& result, Body&& body);

// The line logged when the user stops a batch.
std::string stop_line(std::size_t done, std::size_t total);

template <class Body>
void for_each_project(const Projects& projects, BatchContext& ctx, BatchResult& result, Body&& body) {
    result.total = projects.size();
    backups::BatchScope backup(ctx.action);
    struct WalkEnd {
        const backups::BatchScope& backup;
        BatchContext& ctx;
        BatchResult& result;
        ~WalkEnd() {
            try {
                result.backup_batch = backup.id();
            } catch (...) {
            }
            if (ctx.control) ctx.control->on_walk_end(result);
        }
    } walk_end{backup, ctx, result};
    for (std::size_t i = 0; i < projects.size(); ++i) {
        if (ctx.control) ctx.control->on_progress(i, projects.size());
        backup.set_project(projects[i]);
        body(projects[i]);
        ++result.processed;
        if (ctx.control && ctx.control->stop_requested() && i + 1 < projects.size()) {
            result.stopped = true;
            ctx.log(stop_line(i + 1, projects.size()));
            break;
        }
    }
    if (ctx.control) ctx.control->on_progress(result.processed, projects.size());
}

}  // namespace splicora
