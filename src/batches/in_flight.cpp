/*
 * Runs each project's step, either on a thread of its own or on the caller's thread, and holds the
 * step's log lines in its Project record until every earlier project has been reported. start()
 * first waits for any unended step on a folder of the same name, then for room under
 * kMostInFlight. It then blocks until the new step signals its pause through ctx.pausing or ends.
 * report() takes ended projects off the front of the deque, joins their threads, replays their
 * lines to the batch log and calls reported_. mutex_ and changed_ guard each Project's state and
 * the deque's changes between the step threads and the owning thread.
 */
#include "batches/in_flight.h"

#include "base/log.h"
#include "base/files.h"
#include "base/random.h"
#include "batches/dry_run.h"
#include "document/check.h"
#include "json/error.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <thread>

namespace splicora {
namespace {

// The project folder's own name, as the save renames it. Two projects of
// one name in different places count as one: at worst the second waits a
// moment for nothing.
std::string folder_key(const std::string& folder) {
    // Normalising, then stepping up when there is no filename, makes "a/b/" and "a/b" both give
    // the key "b".
    std::filesystem::path path = path_from_utf8(folder).lexically_normal();
    if (!path.has_filename()) path = path.parent_path();
    std::string key = utf8_from_path(path.filename());
    // Windows' names ignore case.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

}  // namespace

// One started step. Its state moves from Working to Pausing to Ended, or straight to Ended, and
// only ever changes under mutex_.
struct ProjectsInFlight::Project {
    enum class State { Working, Pausing, Ended };
    struct Line {
        LogKind kind;
        std::string text;
    };

    std::size_t index = 0;
    std::string folder;
    std::vector<Line> lines;  // written by the step's thread, read once it has ended
    State state = State::Working;
    ProjectOutcome outcome;
    std::thread thread;
};

ProjectsInFlight::ProjectsInFlight(Log log, backups::Batch* backup, Reported reported, bool threads,
                                   dry_run::Results* dry, std::string check_hint)
    : log_(std::move(log)), backup_(backup), reported_(std::move(reported)), engine_(random_engine()),
      threads_(threads), dry_(dry), check_hint_(std::move(check_hint)) {}

// Joins without reporting, so held lines and outcomes are dropped; call finish() first for them to
// reach the log.
ProjectsInFlight::~ProjectsInFlight() {
    for (const auto& project : projects_) {
        if (project->thread.joinable()) project->thread.join();
    }
}

std::optional<OutcomeKind> ProjectsInFlight::start(std::size_t index, const std::string& folder,
                                                   std::vector<std::string> first_lines, Step step) {
    const std::string key = folder_key(folder);
    // same ends as the last unended match in start order; report waits for it and every project
    // before it, then the loop looks again.
    for (;;) {
        const Project* same = nullptr;
        {
            std::lock_guard lock(mutex_);
            for (const auto& project : projects_) {
                if (project->folder == key && project->state != Project::State::Ended) same = project.get();
            }
        }
        if (!same) break;
        report(same);  // its folder must have its name back before it is read again
    }
    while (projects_.size() >= kMostInFlight) report(projects_.front().get());

    auto made = std::make_unique<Project>();
    Project& project = *made;
    project.index = index;
    project.folder = key;
    for (std::string& line : first_lines) project.lines.push_back({LogKind::Line, std::move(line)});
    {
        std::lock_guard lock(mutex_);
        // Entries leave the deque only through report on this thread, and they are unique_ptrs, so
        // the reference project stays valid while the step runs.
        projects_.push_back(std::move(made));
    }
    if (!threads_) {
        // Without threads, run returns only after the step has ended, so the wait below finds
        // Ended at once.
        run(project, step);
    } else {
        try {
            project.thread = std::thread([this, &project, step] { run(project, step); });
        } catch (const std::system_error&) {
            run(project, step);  // no thread to be had: the step runs here, pause and all
        }
    }
    std::optional<OutcomeKind> ended;
    {
        std::unique_lock lock(mutex_);
        // Waits for whichever comes first, the step's pausing callback or its end; a step that
        // never calls pausing keeps start blocked until it ends.
        changed_.wait(lock, [&] { return project.state != Project::State::Working; });
        // A paused step gives nullopt, because its outcome is not known yet.
        if (project.state == Project::State::Ended) ended = project.outcome.kind;
    }
    // Reports only projects at the front that have already ended, without waiting.
    report(nullptr);
    return ended;
}

void ProjectsInFlight::finish() {
    while (!projects_.empty()) report(projects_.back().get());
}

void ProjectsInFlight::run(Project& project, const Step& step) {
    BorrowedEngine engine(engine_);
    step::Context ctx;
    // The sink appends without a lock; the lines are read only after Ended is set under mutex_,
    // once the step has returned.
    ctx.log = Log(Log::Sink([&project](LogKind kind, std::string_view text) {
        project.lines.push_back({kind, std::string(text)});
    }));
    ctx.backup = backup_;
    ctx.check_hint = check_hint_;
    ctx.check = [](const json::Value& after, const step::Before& before) {
        std::vector<std::string> lines;
        for (const DocumentProblem& p : brought_problems(after, before)) lines.push_back(p.line());
        return lines;
    };
    if (dry_) {
        // The timeline as read, before the edit: the sum-up's "before".
        auto before = std::make_shared<std::shared_ptr<const TimelineModel>>();
        ctx.dry_read = [before](const json::Value& document) {
            *before = std::make_shared<const TimelineModel>(build_timeline_model(document));
        };
        ctx.dry_keeps_bytes = dry_->keeps_bytes();
        ctx.dry_save = [this, &project, before](step::Unwritten unwritten) {
            return dry_->hold(project.index, std::move(unwritten), *before);
        };
    }
    // Called by the step when its pause begins; this is what lets start return and the next
    // project begin.
    ctx.pausing = [this, &project] {
        {
            std::lock_guard lock(mutex_);
            project.state = Project::State::Pausing;
        }
        changed_.notify_all();
    };
    ProjectOutcome outcome;
    try {
        outcome = step(ctx);
    } catch (...) {
        outcome.kind = OutcomeKind::Failed;
        outcome.reason = outcome.error = describe_current_exception();
    }
    {
        std::lock_guard lock(mutex_);
        project.outcome = std::move(outcome);
        // Outcome and state are set together under the lock before notifying, so a waiter that
        // sees Ended also sees the outcome.
        project.state = Project::State::Ended;
    }
    changed_.notify_all();
}

void ProjectsInFlight::report(const Project* until) {
    while (!projects_.empty()) {
        Project* front = projects_.front().get();
        {
            std::unique_lock lock(mutex_);
            if (front->state != Project::State::Ended) {
                // Without until, stops at the first unended project, so later ended ones stay held
                // and the start order is kept.
                if (!until) return;
                changed_.wait(lock, [&] { return front->state == Project::State::Ended; });
            }
        }
        // Joined before the record is destroyed, since destroying a joinable std::thread ends the
        // program.
        if (front->thread.joinable()) front->thread.join();
        std::unique_ptr<Project> done;
        {
            std::lock_guard lock(mutex_);
            done = std::move(projects_.front());
            projects_.pop_front();
        }
        // Lines reach the batch log only here, in start order.
        for (const Project::Line& line : done->lines) log_.write(line.kind, line.text);
        reported_(done->index, std::move(done->outcome));
        // With until null this check never matches, and the loop runs on while the front has
        // ended.
        if (done.get() == until) return;
    }
}

}  // namespace splicora
