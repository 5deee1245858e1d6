// The save path under failure: every step that can fail on a real disk is
// made to fail, and a saving process is killed at random moments. Whatever
// happens, the document is the old one or the new one, whole; the project
// folder gets its own name back (at once, or when the journal is recovered
// at the next start); and every document that changed has its backup.
#include "store/backups.h"
#include "batches/undo.h"
#include "store/draft_store.h"
#include "store/rename_journal.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "platform/data_folder.h"
#include "platform/fault_points.h"
#include "platform/file_system.h"
#include "support/kill_at_random.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace splicora {
namespace {

namespace fs = std::filesystem;
using test::read_text;
using test::write_text;

// The starting document used by the failure cases.
constexpr const char* kOld = R"({"tracks":[{"type":"video","segments":[]}],"name":"cũ"})";

// The names are sorted so listings compare equal on every system. A missing folder gives an empty
// list rather than an error.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(path_from_utf8(folder), ec)) {
        names.push_back(utf8_from_path(e.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What must hold after any save, failed or not, once the journal has been
// recovered: returns whether the document changed.
bool expect_old_or_new_with_backup(const std::string& folder, const std::string& old_text,
                                   const std::vector<std::string>& new_texts) {
    EXPECT_TRUE(is_directory(folder));
    // No folder may be left under the temporary name.
    EXPECT_FALSE(path_exists(folder + DraftStore::kSyncSuffix));
    const std::string now = read_text(join_path(folder, DraftStore::kDocumentName));
    const bool is_new = std::find(new_texts.begin(), new_texts.end(), now) != new_texts.end();
    EXPECT_TRUE(now == old_text || is_new) << "the document is neither the old nor a new one, whole";
    for (const std::string& name : entries(folder)) {
        // Any file carrying the temporary mark would be a half-written copy of the document.
        EXPECT_EQ(name.find(".splicora-tmp-"), std::string::npos) << "temporary file left: " << name;
    }
    EXPECT_TRUE(entries(rename_journal::journal_dir()).empty());
    // Each case and each run starts with a fresh data folder, so exactly one backup batch can
    // exist. Its first project's backup must hold the old text.
    if (now != old_text) {
        // The backup of the replaced document exists and puts it back.
        const auto batches = backups::list_batches();
        EXPECT_EQ(batches.size(), 1u);
        if (batches.empty()) return true;
        EXPECT_EQ(read_text(batches[0].projects.at(0).backup), old_text);
    }
    return now != old_text;
}

// Each case makes one step fail. The flags give the expected outcome: whether save throws, whether
// the document changes, whether template.tmp survives, whether the result says renamed, and
// whether the folder is stranded. For example, when RenameBack fails the document is already new,
// the side file is deleted, and the folder sits at the "_sync" name until recovery.
TEST(SaveFaults, EveryStepFailingLeavesTheProjectWholeAndRecoverable) {
    struct Case {
        const char* name;
        fault::Point point;
        bool throws;
        bool document_changes;
        bool side_file_stays;
        bool renamed;
        bool stranded;
    };
    const Case cases[] = {
        {"backup record cannot be written", fault::Point::BackupWritten, true, false, true, false, false},
        {"failure after the temporary file is written", fault::Point::DocumentWritten, true, false, true, false,
         false},
        {"moving the temporary file over the document fails", fault::Point::Replace, true, false, true, false,
         false},
        {"a side file cannot be deleted", fault::Point::SideFileDelete, false, true, true, true, false},
        {"renaming away fails", fault::Point::RenameAway, false, true, false, false, false},
        {"renaming back fails", fault::Point::RenameBack, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedDataDir data;
        test::TempDir work;
        const std::string folder = work / "Dự án 1";
        const std::string document = join_path(folder, DraftStore::kDocumentName);
        write_text(document, kOld);
        write_text(join_path(folder, "template.tmp"), "cache");
        json::Value next = json::parse(kOld);
        next.set("name", "mới");
        const std::string new_text = json::to_text(next);

        // The hook returns true to fail a point. Replace fails only when its subject is the
        // document, so other replacements during the save go through.
        fault::ScopedHook hook([&](fault::Point p, std::string_view subject) {
            return p == c.point && (p != fault::Point::Replace || subject == document);
        });
        DraftStore::SaveResult result;
        bool threw = false;
        try {
            result = DraftStore(folder, Log{}).save(next);
        } catch (const Error& e) {
            threw = true;
            // Every thrown error must name the document's path.
            EXPECT_NE(std::string(e.what()).find(document), std::string::npos) << e.what();
        }
        EXPECT_EQ(threw, c.throws);
        EXPECT_EQ(result.renamed, c.renamed);
        EXPECT_EQ(!result.stranded_folder.empty(), c.stranded);
        EXPECT_EQ(path_exists(join_path(folder, "template.tmp")), c.side_file_stays);
        if (c.stranded) {
            EXPECT_EQ(result.stranded_folder, folder + DraftStore::kSyncSuffix);
            EXPECT_FALSE(path_exists(folder));
        }

        // The next start.
        test::LogLines lines;
        // The call stands in for the next start: it renames back only a stranded folder and logs
        // one line for it.
        const rename_journal::Recovery recovery = rename_journal::recover(lines.func());
        EXPECT_EQ(recovery.renamed, c.stranded ? 1u : 0u);
        EXPECT_EQ(lines.lines.size(), c.stranded ? 1u : 0u);
        if (c.stranded && !lines.lines.empty()) {
            EXPECT_EQ(lines.lines[0], "♻️ Đã đổi tên thư mục dự án \"" + folder + DraftStore::kSyncSuffix +
                                          "\" trở lại \"Dự án 1\" (lần lưu trước bị gián đoạn).");
        }
        // Whatever failed, the invariants must hold after recovery, and the document must change
        // exactly in the cases that say so.
        EXPECT_EQ(expect_old_or_new_with_backup(folder, kOld, {new_text}), c.document_changes);
    }
}

#ifndef _WIN32

// A process saving in a loop, killed at random moments, a few hundred times.
TEST(SaveFaults, KilledWhileSaving) {
    // A kill tests the order of the steps, not the disk: in memory where the
    // system has it, the few hundred runs do not wait for the disk's flushes.
    const std::string base =
        is_directory("/dev/shm") ? std::string("/dev/shm") : utf8_from_path(fs::temp_directory_path());
    test::TempDir data(base);
    // Backups and the journal for this test go into the temporary data folder.
    data_folder::set_data_dir(data.path());
    struct Restore {
        std::string previous;
        ~Restore() { data_folder::set_data_dir(previous); }
    } restore{data_folder::data_dir()};
    test::TempDir work(base);
    const std::string folder = work / "Dự án";
    const std::string document = join_path(folder, DraftStore::kDocumentName);
    const std::string original = read_text(join_path(test::samples_dir(), "projects/sample-subtitles/draft_content.json"));
    std::vector<json::Value> versions;
    std::vector<std::string> texts;
    // The two versions differ only in "version", 0 or 1, so each save in the loop replaces the
    // document with different text.
    for (int i = 0; i < 2; ++i) {
        versions.push_back(json::parse(original));
        versions.back().set("version", i);
        texts.push_back(json::to_text(versions.back()));
    }
    // The child saves versions 0, 1, 0. A run that is never killed ends with texts[(3 - 1) % 2],
    // which is texts[0].
    constexpr int kSavesPerChild = 3;

    // Restores the starting state before each run: no folder under either name, an empty data
    // folder, the sample document, and a ".bak" side file beside it.
    const auto reset = [&] {
        std::error_code ec;
        fs::remove_all(path_from_utf8(folder), ec);
        fs::remove_all(path_from_utf8(folder + DraftStore::kSyncSuffix), ec);
        fs::remove_all(path_from_utf8(data.path()), ec);
        fs::create_directories(path_from_utf8(data.path()));
        write_text(document, original);
        write_text(join_path(folder, "draft_content.json.bak"), "capcut");
    };
    test::KillAtRandom killer(reset, [&] {
        DraftStore::set_rename_pause(std::chrono::milliseconds(2));
        // All saves in one child share one batch, which is why the checks expect exactly one
        // batch.
        backups::Batch batch("kill-test", Log{});
        for (int k = 0; k < kSavesPerChild; ++k) DraftStore(folder, Log{}).save(versions[k % 2], &batch);
    }, 20240612);
    // Three uninterrupted runs first confirm that the loop on its own ends with the expected last
    // version.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(killer.run_whole());
        EXPECT_EQ(read_text(document), texts[(kSavesPerChild - 1) % 2]);
    }

    int unchanged = 0, changed = 0, recovered = 0, killed = 0;
    constexpr int kRuns = 300;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        if (killer.run_killed()) ++killed;

        test::LogLines lines;
        // As at the next start, recovery runs before the invariants are checked.
        recovered += static_cast<int>(rename_journal::recover(lines.func()).renamed);
        const bool is_changed = expect_old_or_new_with_backup(folder, original, texts);
        (is_changed ? changed : unchanged) += 1;
        if (is_changed) {
            // The batch puts the document back byte for byte.
            BatchContext ctx{[](const std::string&) {}, nullptr, "undo"};
            const auto batches = backups::list_batches();
            ASSERT_FALSE(batches.empty());
            // Undo must restore the original without leaving any project alone or failing any
            // step.
            const undo::UndoResult undone = undo::run_undo(batches[0], undo::UndoOptions{}, ctx);
            EXPECT_EQ(undone.left_alone + undone.batch.failed, 0u);
            EXPECT_EQ(read_text(document), original);
        }
        // Stops at the first failing run instead of repeating the same failure for every remaining
        // run.
        if (HasFailure()) break;
    }
    std::printf("kill test: %d runs, %d killed mid-run, %d left the old document, %d a new one, %d folders renamed "
                "back by the journal (a run lasts about %lld us)\n",
                kRuns, killed, unchanged, changed, recovered, static_cast<long long>(killer.span().count()));
    // Both outcomes must occur, which shows the kills land both before and after the document is
    // replaced.
    EXPECT_GT(unchanged, 0);
    EXPECT_GT(changed, 0);
}

#endif

}  // namespace
}  // namespace splicora
