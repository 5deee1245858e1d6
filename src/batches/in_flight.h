// The projects of a batch whose steps have started and are not yet
// reported. Each step runs on a thread of its own with its lines held back;
// the batch starts the next project as soon as the step's save has renamed
// its folder away, so the 0.3 s pauses overlap the work on the next
// projects instead of adding up:
//
//   project 1: read · change · write · away ┄┄┄┄ pause ┄┄┄┄ back │ its lines
//   project 2:                               read · change · write · away ┄┄┄┄ pause ┄┄┄┄ back │ its lines
//   project 3:                                                              read · change · ...
//
// One step works at a time (the next starts when the one before waits out
// its pause or has ended), drawing from the batch's random generator.
// A project's lines (diagnostics and errors among them) are handed on once
// its step has ended, folder renamed back, after those of every project
// before it: the log reads as if the projects ran one after the other. A
// project whose folder is still away for an earlier step of the batch
// waits for that step first. Nothing is left pending when the object goes:
// finish() (and the destructor) wait for every step.
#pragma once

#include "base/log.h"
#include "store/outcome.h"
#include "base/random.h"
#include "store/step.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace splicora {

namespace dry_run {
class Results;
}

class ProjectsInFlight {
public:
    using Step = std::function<ProjectOutcome(const step::Context&)>;
    // Called for each project once its lines are handed on, in the order
    // the projects were started, on the thread that owns this object.
    using Reported = std::function<void(std::size_t index, ProjectOutcome outcome)>;

    // At most this many steps are in flight; the next waits for the oldest.
    static constexpr std::size_t kMostInFlight = 64;

    // Without `threads`, each step runs on the calling thread, pause and
    // all; its lines are held and handed on the same way. With `dry`,
    // every step runs dry and its saves are held there.
    ProjectsInFlight(Log log, backups::Batch* backup, Reported reported, bool threads = true,
                     dry_run::Results* dry = nullptr, std::string check_hint = step::kCheckCommand);
    // Waits for every step (their lines are not handed on).
    ~ProjectsInFlight();
    ProjectsInFlight(const ProjectsInFlight&) = delete;
    ProjectsInFlight& operator=(const ProjectsInFlight&) = delete;

    // Starts project `index` of folder `folder`, its held lines beginning
    // with `first_lines`, and returns when its step waits out its pause
    // (nothing) or has ended (its outcome's kind). Projects that have ended
    // before it are reported first.
    std::optional<OutcomeKind> start(std::size_t index, const std::string& folder,
                                     std::vector<std::string> first_lines, Step step);
    // Waits for every step and reports them in order.
    void finish();

private:
    struct Project;
    void run(Project& project, const Step& step);
    // Reports the projects at the front that have ended; with `until`,
    // waits for every project up to it and reports them, it included.
    void report(const Project* until);

    Log log_;
    backups::Batch* backup_;
    Reported reported_;
    RandomEngine& engine_;  // the batch's thread's
    bool threads_;
    dry_run::Results* dry_;
    std::string check_hint_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Project>> projects_;  // started, not reported, in order
};

}  // namespace splicora
