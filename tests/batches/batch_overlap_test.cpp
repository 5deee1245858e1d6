// A batch goes on with its next project while the folders of the projects
// before it wait out their pause; what the user sees stays as if the
// projects ran one after the other. The fault seam of the rename back holds
// a folder away until the test has seen what it needs, so nothing here
// depends on how fast the machine is.
#include "base/log.h"
#include "batches/batch.h"
#include "batches/captions_sync_tab.h"
#include "batches/undo.h"
#include "store/draft_store.h"
#include "store/rename_journal.h"
#include "store/step.h"
#include "json/reader.h"
#include "json/writer.h"
#include "platform/data_folder.h"
#include "platform/fault_points.h"
#include "platform/file_system.h"
#include "support/kill_at_random.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace splicora {
namespace {

using test::read_text;
using test::TempDir;
using test::write_text;

const char* kTwoClips = R"({"tracks":[{"type":"video","segments":[
    {"id":"A","source_timerange":{"start":0,"duration":12000000},"target_timerange":{"start":0,"duration":12000000}},
    {"id":"B","source_timerange":{"start":0,"duration":3000000},"target_timerange":{"start":12000000,"duration":3000000}}]}]})";

std::string project_with(const TempDir& tmp, const std::string& name, const std::string& document = kTwoClips) {
    const std::string project = tmp / name;
    write_text(join_path(project, DraftStore::kDocumentName), document);
    return project;
}

bool away(const std::string& project) { return path_exists(project + DraftStore::kSyncSuffix); }

std::size_t journal_records() {
    std::error_code ec;
    std::size_t n = 0;
    for (std::filesystem::directory_iterator it(path_from_utf8(rename_journal::journal_dir()), ec), end;
         !ec && it != end; it.increment(ec)) {
        ++n;
    }
    return n;
}

// The pause of every save, for one test.
class PauseFor {
public:
    explicit PauseFor(std::chrono::milliseconds pause) { DraftStore::set_rename_pause(pause); }
    ~PauseFor() { DraftStore::set_rename_pause(std::chrono::milliseconds(0)); }
};

// One flag that one thread raises and another waits for (at most a minute,
// so that a batch that never overlaps fails instead of hanging).
class Latch {
public:
    void raise() {
        {
            std::lock_guard lock(mutex_);
            raised_ = true;
        }
        changed_.notify_all();
    }
    bool wait() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::minutes(1), [&] { return raised_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};

BatchFrame mute_like_frame(std::vector<std::string>& lines) {
    BatchFrame frame;
    frame.start_line = "start";
    frame.before = [](const ProjectEntry& project) { return "before " + project.name; };
    frame.after = [&lines](const ProjectEntry& project, const ProjectOutcome& outcome) {
        lines.push_back("after " + project.name + (is_success(outcome) ? " done" : " not done"));
    };
    frame.closing = [](const BatchResult& result) -> std::optional<std::string> {
        return "closing " + std::to_string(result.succeeded) + "/" + std::to_string(result.total);
    };
    return frame;
}

// Each project's step: one line from the operation, which changes the
// document (and, for project B, notes whether A's folder is away then).
ProjectStep changing_step(const std::function<void(const ProjectEntry&)>& while_working = {}) {
    return [while_working](const ProjectEntry& project, const step::Context& ctx) {
        return step::run(project, ctx, step::Row{}, [&](json::Value& data) {
            if (while_working) while_working(project);
            ctx.log("working on " + project.name);
            data.set("changed_by", project.name);
            return true;
        });
    };
}

TEST(BatchOverlap, TheNextProjectIsWorkedOnWhileTheFolderBeforeIsAwayAndTheLinesKeepTheirOrder) {
    test::ScopedDataDir data;  // a rename journal of its own
    TempDir tmp;
    // B is a project with timelines: its store writes a diagnostic line,
    // which keeps its place among B's lines.
    const std::string b = tmp / "b";
    const std::string b_document = join_path(join_path(join_path(b, "Timelines"), "T1"), DraftStore::kDocumentName);
    write_text(b_document, kTwoClips);
    const Projects projects = {{"a", "A", project_with(tmp, "a")}, {"b", "B", b}, {"c", "C", project_with(tmp, "c")}};
    Latch b_worked;
    bool a_away_while_b_worked = false;
    fault::ScopedHook hold_a([&](fault::Point point, std::string_view subject) {
        // A's folder comes back only once B has been worked on.
        if (point == fault::Point::RenameBack && subject == projects[0].path + DraftStore::kSyncSuffix) {
            EXPECT_TRUE(b_worked.wait()) << "B was not worked on while A's folder was away";
        }
        return false;
    });
    std::vector<std::string> lines;
    BatchContext ctx{Log(Log::Sink([&](LogKind kind, std::string_view line) {
                         lines.push_back((is_line(kind) ? "" : "diagnostic: ") + std::string(line));
                     })),
                     nullptr, "overlap"};
    const BatchResult result =
        run_batch(projects, ctx, mute_like_frame(lines), changing_step([&](const ProjectEntry& project) {
                      if (project.name != "B") return;
                      a_away_while_b_worked = away(projects[0].path);
                      b_worked.raise();
                  }));

    EXPECT_TRUE(a_away_while_b_worked);
    EXPECT_EQ(result.succeeded, 3u);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "start",
                         "before A",
                         "working on A",
                         "after A done",
                         "before B",
                         "diagnostic: --- [DEBUG] Đã tìm thấy file đích tại: " + b_document,
                         "working on B",
                         "after B done",
                         "before C",
                         "working on C",
                         "after C done",
                         "closing 3/3",
                     }));
    for (const ProjectEntry& project : projects) EXPECT_FALSE(away(project.path)) << project.name;
    EXPECT_EQ(journal_records(), 0u);
}

// Whichever way a batch ends (the last project done, a stop, an undo), no
// folder is left away when it returns, even with the pause of the program.
TEST(BatchOverlap, NoFolderIsAwayWhenABatchAStopOrAnUndoReturns) {
    test::ScopedDataDir data;  // a rename journal of its own
    PauseFor pause(DraftStore::kRenamePause);
    struct StopAfterFirst : BatchControl {
        void on_progress(std::size_t done, std::size_t) override {
            if (done == 1) request_stop();
        }
    };
    const std::function<BatchResult(const Projects&, BatchContext&)> runs[] = {
        [](const Projects& projects, BatchContext& ctx) { return test::run_button("mute", {}, projects, ctx); },
        [](const Projects& projects, BatchContext& ctx) {
            StopAfterFirst stop;
            ctx.control = &stop;
            BatchResult result = test::run_button("split", {}, projects, ctx);
            ctx.control = nullptr;
            EXPECT_TRUE(result.stopped);
            return result;
        },
        [](const Projects& projects, BatchContext& ctx) {
            test::run_button("split", {}, projects, ctx);
            const auto last = undo::check_undo("");
            return undo::run_undo(std::get<backups::BatchInfo>(last), {}, ctx).batch;
        },
    };
    for (const auto& run : runs) {
        TempDir tmp;
        const Projects projects = {{"a", "A", project_with(tmp, "a")}, {"b", "B", project_with(tmp, "b")},
                                   {"c", "C", project_with(tmp, "c")}};
        test::LogLines log;
        BatchContext ctx{log.func(), nullptr, "split"};
        const BatchResult result = run(projects, ctx);
        EXPECT_GE(result.succeeded, 1u);
        for (const ProjectEntry& project : projects) {
            EXPECT_TRUE(is_directory(project.path)) << project.name;
            EXPECT_FALSE(away(project.path)) << project.name;
        }
        EXPECT_EQ(journal_records(), 0u);
    }
}

// A project listed twice is read again only once its folder has its name
// back: both changes are in the document.
TEST(BatchOverlap, AFolderMetTwiceWaitsForItsOwnRenameBack) {
    test::ScopedDataDir data;  // a rename journal of its own
    PauseFor pause(DraftStore::kRenamePause);
    TempDir tmp;
    const std::string a = project_with(tmp, "a");
    const Projects projects = {{"a", "A", a}, {"a", "A again", a}};
    std::vector<std::string> lines;
    BatchContext ctx{[&](const std::string& line) { lines.push_back(line); }, nullptr, "twice"};
    int round = 0;
    const BatchResult result =
        run_batch(projects, ctx, BatchFrame{}, [&](const ProjectEntry& project, const step::Context& step) {
            return step::run(project, step, step::Row{}, [&](json::Value& data) {
                data.set("round " + std::to_string(++round), project.name);
                return true;
            });
        });
    EXPECT_EQ(result.succeeded, 2u) << testing::PrintToString(lines);
    const std::string document = read_text(join_path(a, DraftStore::kDocumentName));
    EXPECT_NE(document.find("\"round 1\": \"A\""), std::string::npos);
    EXPECT_NE(document.find("\"round 2\": \"A again\""), std::string::npos);
    EXPECT_FALSE(away(a));
}

// A folder that does not come back is reported at its own place, as a
// failure, with its line; the projects after it go on and come after it.
TEST(BatchOverlap, AFolderThatStaysAwayIsReportedInItsPlace) {
    test::ScopedDataDir data;  // a rename journal of its own
    TempDir tmp;
    const Projects projects = {{"a", "A", project_with(tmp, "a")}, {"b", "B", project_with(tmp, "b")}};
    fault::ScopedHook keep_a_away([&](fault::Point point, std::string_view subject) {
        return point == fault::Point::RenameBack && subject == projects[0].path + DraftStore::kSyncSuffix;
    });
    std::vector<std::string> lines;
    BatchContext ctx{[&](const std::string& line) { lines.push_back(line); }, nullptr, "stranded"};
    const BatchResult result = run_batch(projects, ctx, mute_like_frame(lines), changing_step());
    ASSERT_EQ(result.outcomes.size(), 2u);
    EXPECT_EQ(result.outcomes[0].kind, OutcomeKind::Stranded);
    EXPECT_EQ(result.outcomes[1].kind, OutcomeKind::Done);
    const auto at = [&](const std::string& prefix) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }) -
               lines.begin();
    };
    EXPECT_LT(at("❌ Không đổi lại được tên thư mục dự án"), at("after A not done"));
    EXPECT_LT(at("after A not done"), at("before B"));
    EXPECT_EQ(journal_records(), 1u);  // the next start renames A back
    EXPECT_EQ(rename_journal::recover(Log::discard()).renamed, 1u);
    EXPECT_FALSE(away(projects[0].path));
}


// A batch whose steps call back into the window (the scan) keeps them on its
// own thread, in order, with their lines in place.
TEST(BatchOverlap, StepsKeptOnTheBatchsThreadRunThereInOrder) {
    TempDir tmp;
    const Projects projects = {{"a", "A", project_with(tmp, "a")}, {"b", "B", project_with(tmp, "b")}};
    std::vector<std::string> lines;
    BatchFrame frame = mute_like_frame(lines);
    frame.steps_on_threads = false;
    BatchContext ctx{[&](const std::string& line) { lines.push_back(line); }, nullptr, "in-place"};
    const std::thread::id batch_thread = std::this_thread::get_id();
    std::vector<bool> on_batch_thread;
    const ProjectStep step = changing_step();
    const BatchResult result = run_batch(projects, ctx, frame, [&](const ProjectEntry& project, const step::Context& step_ctx) {
        on_batch_thread.push_back(std::this_thread::get_id() == batch_thread);
        return step(project, step_ctx);
    });
    EXPECT_EQ(result.succeeded, 2u);
    EXPECT_EQ(on_batch_thread, (std::vector<bool>{true, true}));
    EXPECT_EQ(lines, (std::vector<std::string>{"start", "before A", "working on A", "after A done", "before B",
                                               "working on B", "after B done", "closing 2/2"}));
}

#ifndef _WIN32
// A batch killed at random moments, with several folders away at once: each
// folder not under its own name is one that the journal names, the next
// start gives every one its name back, and every document is the old one or
// the new one, whole.
TEST(BatchOverlap, AKilledBatchLeavesAwayOnlyFoldersTheJournalNames) {
    // A kill tests the order of the steps, not the disk.
    const std::string base =
        is_directory("/dev/shm") ? std::string("/dev/shm") : utf8_from_path(std::filesystem::temp_directory_path());
    TempDir data(base);
    data_folder::set_data_dir(data.path());
    struct Restore {
        std::string previous;
        ~Restore() { data_folder::set_data_dir(previous); }
    } restore{data_folder::data_dir()};
    TempDir work(base);
    constexpr int kProjects = 6;
    Projects projects;
    std::vector<std::string> folders, changed;
    for (int i = 0; i < kProjects; ++i) {
        const std::string name = "P" + std::to_string(i);
        folders.push_back("Dự án " + std::to_string(i));
        projects.push_back({name, name, work / folders.back()});
        json::Value document = json::parse(kTwoClips);
        document.set("changed_by", name);
        changed.push_back(json::to_text(document, json::Layout::Draft));
    }
    const auto reset = [&] {
        std::error_code ec;
        std::filesystem::remove_all(path_from_utf8(work.path()), ec);
        std::filesystem::remove_all(path_from_utf8(data.path()), ec);
        std::filesystem::create_directories(path_from_utf8(data.path()));
        for (const std::string& folder : folders) project_with(work, folder);
    };
    test::KillAtRandom killer(reset, [&] {
        DraftStore::set_rename_pause(std::chrono::milliseconds(20));
        BatchContext ctx{[](const std::string&) {}, nullptr, "kill-test"};
        run_batch(projects, ctx, BatchFrame{}, changing_step());
    }, 20261217);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(killer.run_whole());
        for (int p = 0; p < kProjects; ++p) {
            EXPECT_EQ(read_text(join_path(projects[p].path, DraftStore::kDocumentName)), changed[p]);
        }
    }

    std::size_t most_away = 0, renamed_back = 0;
    constexpr int kRuns = 100;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        killer.run_killed();

        std::size_t now_away = 0;
        for (const ProjectEntry& project : projects) now_away += away(project.path) ? 1 : 0;
        most_away = std::max(most_away, now_away);
        const std::size_t renamed = rename_journal::recover(Log::discard()).renamed;
        EXPECT_EQ(renamed, now_away) << "a folder away that the journal does not name, or the other way round";
        renamed_back += renamed;
        // Nothing but the project folders, each under its own name, holding
        // the old document or the new one.
        std::size_t entries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(path_from_utf8(work.path()))) {
            (void)entry;
            ++entries;
        }
        EXPECT_EQ(entries, projects.size());
        for (int p = 0; p < kProjects; ++p) {
            EXPECT_FALSE(away(projects[p].path)) << projects[p].name;
            const std::string text = read_text(join_path(projects[p].path, DraftStore::kDocumentName));
            EXPECT_TRUE(text == kTwoClips || text == changed[p]) << projects[p].name << ": " << text.substr(0, 200);
        }
        if (HasFailure()) break;
    }
    std::printf("killed batch: %d runs, at most %zu folders away at once, %zu renamed back by the journal "
                "(a batch lasts about %lld us)\n",
                kRuns, most_away, renamed_back, static_cast<long long>(killer.span().count()));
    EXPECT_GE(most_away, 2u) << "never more than one folder away: the pauses did not overlap";
}
#endif

}  // namespace
}  // namespace splicora
