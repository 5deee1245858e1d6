/*
 * Implements the shared batch skeleton. run_batch walks the projects in order, hands each step to
 * ProjectsInFlight with the backup batch, and folds every reported outcome into a BatchResult
 * through count. After the walk, the frame may settle outcomes, and the counts are then rebuilt.
 * The closing line is logged unless an error ended the batch, followed by summary_lines. The
 * helpers build the stop, error and success lines.
 */
#include "batches/batch.h"
#include "base/texts.h"

#include "batches/dry_run.h"
#include "batches/in_flight.h"

#include "json/error.h"

#include <algorithm>

namespace splicora {
namespace {

// Every outcome lands in exactly one counter, so succeeded + failed + skipped equals the number of
// outcomes.
void count(BatchResult& result, const ProjectOutcome& outcome) {
    switch (outcome.kind) {
        case OutcomeKind::Done:
            ++result.succeeded;
            break;
        case OutcomeKind::Stranded:
        case OutcomeKind::Failed:
            ++result.failed;
            break;
        case OutcomeKind::NoChange:
        case OutcomeKind::Skipped:
            ++result.skipped;
            break;
    }
}

}  // namespace

bool BatchResult::needs_action() const {
    return !ended_by.empty() ||
           std::any_of(outcomes.begin(), outcomes.end(), [](const ProjectOutcome& o) { return splicora::needs_action(o); });
}

std::function<void(const ProjectEntry&, const ProjectOutcome&)> log_success(const LogFunc& log, std::string prefix) {
    return [log, prefix = std::move(prefix)](const ProjectEntry& project, const ProjectOutcome& outcome) {
        if (is_success(outcome)) log(prefix + project.name);
    };
}

std::string stop_line(std::size_t done, std::size_t total) {
    return tr("⏹️ Đã dừng theo yêu cầu sau ") + std::to_string(done) + "/" + std::to_string(total) +
           tr(" dự án; các dự án còn lại không bị thay đổi.");
}

std::string batch_error_line(const std::string& error) { return tr("❌ Lỗi hệ thống, đã dừng: ") + error; }

std::vector<std::string> summary_lines(const BatchResult& result) {
    std::vector<std::string> lines;
    // Nothing is reported when every outcome is Done, and with no outcomes 0 == 0 also returns
    // empty. Example: Done, Done, Skipped gives "2 … 0 … 1 …" and then one ⚠️ line for the skipped
    // project.
    if (result.succeeded == result.outcomes.size()) return lines;
    lines.push_back(std::to_string(result.succeeded) + tr(" thành công, ") + std::to_string(result.failed) + tr(" lỗi, ") +
                    std::to_string(result.skipped) + tr(" bỏ qua"));
    for (const ProjectOutcome& outcome : result.outcomes) {
        switch (outcome.kind) {
            case OutcomeKind::Done:
            // NoChange counts as skipped in the totals but gets no line of its own.
            case OutcomeKind::NoChange:
                break;
            case OutcomeKind::Failed:
            case OutcomeKind::Stranded:
                lines.push_back("   ❌ " + outcome.name + ": " + outcome.reason);
                break;
            case OutcomeKind::Skipped:
                lines.push_back("   ⚠️ " + outcome.name + ": " + outcome.reason);
                break;
        }
    }
    return lines;
}

BatchResult run_batch(const Projects& projects, BatchContext& ctx, const BatchFrame& frame, const ProjectStep& step) {
    // This overload owns one backup batch for the whole walk, named after ctx.action, so every
    // save in it is undone together.
    backups::Batch backup(ctx.action, ctx.log);
    return run_batch(projects, ctx, frame, step, backup);
}

BatchResult run_batch(const Projects& projects, BatchContext& ctx, const BatchFrame& frame, const ProjectStep& step,
                      backups::Batch& backup) {
    BatchResult result;
    result.total = projects.size();
    if (ctx.dry) {
        ctx.log(tr(dry_run::kDryRunLine));
        ctx.dry->begin(ctx.action, projects);
    }
    if (!frame.start_line.empty()) ctx.log(frame.start_line);
    // Each project as its lines are handed on, in the batch's order.
    const auto reported = [&](std::size_t i, ProjectOutcome outcome) {
        count(result, outcome);
        ++result.processed;
        result.outcomes.push_back(std::move(outcome));
        const ProjectOutcome& last = result.outcomes.back();
        if (frame.after) frame.after(projects[i], last);
        if (last.kind == OutcomeKind::Failed && frame.failure_ends_batch && result.ended_by.empty()) {
            result.ended_by = last.error;
            ctx.log(batch_error_line(last.error));
        }
    };
    ProjectsInFlight in_flight(ctx.log, &backup, reported, frame.steps_on_threads, ctx.dry, ctx.check_hint);
    for (std::size_t i = 0; i < projects.size(); ++i) {
        const ProjectEntry& project = projects[i];
        if (ctx.control) ctx.control->on_progress(i, projects.size());
        backup.set_project(project);
        std::vector<std::string> first_lines;
        if (frame.before) first_lines.push_back(frame.before(project));
        const auto ended = in_flight.start(i, project.path, std::move(first_lines),
                                           [&](const step::Context& step_ctx) {
                                               try {
                                                   return step(project, step_ctx);
                                               } catch (...) {
                                                   ProjectOutcome outcome = step::outcome_for(project);
                                                   outcome.kind = OutcomeKind::Failed;
                                                   outcome.reason = outcome.error = describe_current_exception();
                                                   return outcome;
                                               }
                                           });
        if (ended == OutcomeKind::Failed && frame.failure_ends_batch) break;
        // A stop is acted on only while projects remain, so a request after the last project lets
        // the batch end normally. The line counts i + 1 as done: stopping after the 2nd of 5 logs
        // 2/5.
        if (ctx.control && ctx.control->stop_requested() && i + 1 < projects.size()) {
            in_flight.finish();
            result.stopped = true;
            ctx.log(stop_line(i + 1, projects.size()));
            break;
        }
    }
    // Every folder has its own name again before the batch reports its end.
    in_flight.finish();
    // Passes processed rather than the index reached, so a walk that ended early reports how far
    // it went.
    if (ctx.control) ctx.control->on_progress(result.processed, projects.size());
    result.backup_batch = backup.id();
    if (frame.settle) {
        frame.settle(result);
        // The counts are rebuilt because settle may change outcome kinds.
        result.succeeded = result.failed = result.skipped = 0;
        for (const ProjectOutcome& outcome : result.outcomes) count(result, outcome);
    }
    if (result.ended_by.empty() && frame.closing) {
        if (const auto line = frame.closing(result)) ctx.log(*line);
    }
    // The counts, amber when a project needs the user; then one line for
    // each project that was no success, in the tone of its outcome.
    const std::vector<std::string> summary = summary_lines(result);
    for (std::size_t i = 0; i < summary.size(); ++i) {
        // Only the counts line becomes a warning, and only when a project needs the user or an
        // error ended the batch.
        if (i == 0 && result.needs_action()) ctx.log.warning(summary[i]);
        else ctx.log(summary[i]);
    }
    return result;
}

}  // namespace splicora
