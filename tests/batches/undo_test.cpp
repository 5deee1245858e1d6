/*
 * Tests undoing backup batches from start to finish. A batch is run so that it leaves backups.
 * undo::check_undo then picks which batch to undo, and undo::run_undo puts the documents back. The
 * helpers checked_batch and undo_batch wrap those two calls, so each test reads as run, check,
 * undo and compare. Each test holds its own test::ScopedDataDir, and the batch counts and
 * empty-reference picks below rely on it starting with no batches. The fixture tests edit a single
 * document whose "n" field shows which batch last wrote it.
 */
#include "store/backups.h"
#include "batches/animation_tab.h"
#include "batches/captions_sync_tab.h"
#include "batches/effects_tab.h"
#include "batches/transitions_tab.h"
#include "batches/undo.h"
#include "store/draft_store.h"
#include "base/random.h"
#include "json/reader.h"
#include "store/projects.h"
#include "platform/file_system.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace splicora {
namespace {

namespace fs = std::filesystem;
using test::read_text;
using test::write_text;

// Resolves a batch reference through check_undo. A refusal is recorded as a non-fatal failure
// carrying the refusal line, and an empty BatchInfo is returned so the caller's own assertions
// still run and report what differs. An empty ref lets check_undo choose the batch, as the tests
// below trace.
backups::BatchInfo checked_batch(std::string_view ref) {
    auto checked = undo::check_undo(ref);
    if (auto* refusal = std::get_if<Refusal>(&checked)) {
        ADD_FAILURE() << refusal->line;
        return {};
    }
    return std::get<backups::BatchInfo>(checked);
}

// Log lines go into the caller's LogLines when one is given, otherwise into a local one that is
// thrown away. The context's action is "undo", which is the action later found on the batch the
// undo records.
undo::UndoResult undo_batch(const backups::BatchInfo& batch, bool force, test::LogLines* lines = nullptr) {
    test::LogLines own;
    BatchContext ctx{(lines ? lines : &own)->func(), nullptr, "undo"};
    return undo::run_undo(batch, undo::UndoOptions{force}, ctx);
}

// The destructive batches, each undone on copies of every real draft: the
// whole project folders come back byte for byte.
TEST(Undo, DestructiveBatchesOnRealDraftsComeBackByteForByte) {
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    struct Case {
        const char* action;
        std::function<BatchResult(const Projects&, BatchContext&)> run;
    };
    // Builds a runner for one button with fixed options. The options vector is captured by value
    // because the lambda is kept in the cases array long after this call returns.
    const auto button = [](const char* action, std::vector<std::string> options) {
        return [action, options](const Projects& p, BatchContext& ctx) { return test::run_button(action, options, p, ctx); };
    };
    const Case cases[] = {
        {"random-cut", button("random-cut", {"--from", "1", "--to", "3"})},
        {"cut-subs", button("cut-subs", {"--mode", "merge"})},
        {"remove-transitions", button("remove-transitions", {})},
        {"clear-effects", button("clear-effects", {})},
        {"clear-animations", button("clear-animations", {})},
    };
    // Each case gets a fresh data folder and fresh copies, so checked_batch("") finds the batch
    // this case just made.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        test::ScopedDataDir data;
        test::TempDir work;
        Projects projects;
        for (const std::string& name : test::readable_fixture_names()) {
            test::copy_tree(join_path(fixtures, name), work / name);
            projects.push_back(project_entry_for(work / name));
        }
        // The snapshot covers the whole work tree, not only the documents, so the undo must
        // restore every file the batch touched.
        const auto before = test::snapshot_folder(work.path());
        seed_random_engine(7);
        BatchContext ctx{[](const std::string&) {}, nullptr, c.action};
        const BatchResult done = c.run(projects, ctx);
        // Guards against a pass with nothing to check: without a change, the equality after the
        // undo would hold trivially.
        ASSERT_GT(done.succeeded, 0u);
        ASSERT_NE(test::snapshot_folder(work.path()), before);

        const backups::BatchInfo batch = checked_batch("");
        EXPECT_EQ(batch.action, c.action);
        // The batch holds one project entry per succeeded project.
        EXPECT_EQ(batch.projects.size(), done.succeeded);
        const undo::UndoResult undone = undo_batch(batch, false);
        EXPECT_EQ(undone.restored, batch.projects.size());
        EXPECT_EQ(undone.batch.failed, 0u);
        EXPECT_EQ(test::snapshot_folder(work.path()), before);
        EXPECT_TRUE(backups::read_batch(batch.id)->undone);
    }
}

// One project folder with a non-ASCII name. Members initialise in declaration order, so work
// exists before folder and document are joined from it.
class UndoOneProject : public ::testing::Test {
protected:
    static constexpr const char* kOriginal = R"({"tracks":[],"n":0})";
    test::ScopedDataDir data;
    test::TempDir work;
    std::string folder = work / "Dự án";
    std::string document = join_path(folder, DraftStore::kDocumentName);

    void SetUp() override { write_text(document, kOriginal); }

    // One batch that sets "n" in the document.
    void run_batch(const char* action, int n) {
        // The Batch is passed to the save, so the save records the previous document as this
        // batch's backup. The batch ends at the closing brace.
        backups::Batch batch(action, Log{});
        json::Value data = json::parse(read_text(document));
        data.set("n", n);
        ASSERT_TRUE(DraftStore(folder, Log{}).save(data, &batch).renamed);
    }
    std::int64_t n() { return json::parse(read_text(document)).int_at("n"); }
};

TEST_F(UndoOneProject, ChangedSinceIsLeftAloneUnlessForced) {
    // n goes from 0 to 1, and then the document is edited so it no longer holds what the batch
    // saved.
    run_batch("split", 1);
    const backups::BatchInfo batch = checked_batch("");
    write_text(document, R"({"tracks":[],"n":"edited in CapCut"})");

    test::LogLines lines;
    // Without force, the edited document is counted as left alone: nothing is restored, the edit
    // stays and the batch stays not undone.
    undo::UndoResult result = undo_batch(batch, false, &lines);
    EXPECT_EQ(result.left_alone, 1u);
    EXPECT_EQ(result.restored, 0u);
    EXPECT_EQ(read_text(document), R"({"tracks":[],"n":"edited in CapCut"})");
    EXPECT_FALSE(backups::read_batch(batch.id)->undone);
    EXPECT_NE(std::find(lines.lines.begin(), lines.lines.end(),
                        "   ⚠️ Bỏ qua: tài liệu đã bị sửa sau lô này nên được giữ nguyên."),
              lines.lines.end());

    // With force, kOriginal is written over the edit and the batch becomes undone.
    result = undo_batch(batch, true);
    EXPECT_EQ(result.restored, 1u);
    EXPECT_EQ(read_text(document), kOriginal);
    EXPECT_TRUE(backups::read_batch(batch.id)->undone);

    // Already as before: nothing is written, and no undo batch is made.
    const std::size_t batches = backups::list_batches().size();
    result = undo_batch(batch, false);
    EXPECT_EQ(result.already, 1u);
    EXPECT_EQ(result.undo_batch, "");
    EXPECT_EQ(backups::list_batches().size(), batches);
}

TEST_F(UndoOneProject, UndoStepsBackAndAnUndoCanBeUndone) {
    run_batch("split", 1);
    // Two batches on one document: split sets n to 1, then mute sets it to 2.
    run_batch("mute", 2);
    const backups::BatchInfo mute = checked_batch("");
    EXPECT_EQ(mute.action, "mute");

    // Undoing mute brings back the split's value and records a new batch whose action is "undo"
    // and whose undoes field names mute.
    const undo::UndoResult first = undo_batch(mute, false);
    EXPECT_EQ(n(), 1);
    ASSERT_NE(first.undo_batch, "");
    EXPECT_EQ(backups::read_batch(first.undo_batch)->undoes, mute.id);
    EXPECT_EQ(backups::read_batch(first.undo_batch)->action, "undo");

    // The next undo goes one batch further back, past the undo itself.
    const backups::BatchInfo split = checked_batch("");
    EXPECT_EQ(split.action, "split");
    const undo::UndoResult second = undo_batch(split, false);
    EXPECT_EQ(n(), 0);
    EXPECT_EQ(read_text(document), kOriginal);
    // Both undo batches exist, yet the empty reference picks neither of them, so it is refused.
    EXPECT_EQ(std::get<Refusal>(undo::check_undo("")).line, undo::kNothingToUndoLine);

    // Undoing that undo brings the split back, and the split is undoable again.
    undo_batch(checked_batch(second.undo_batch), false);
    EXPECT_EQ(n(), 1);
    EXPECT_EQ(checked_batch("").id, split.id);
}

TEST_F(UndoOneProject, NamingABatch) {
    EXPECT_EQ(std::get<Refusal>(undo::check_undo("")).line, undo::kNothingToUndoLine);
    run_batch("split", 1);
    run_batch("split", 2);
    const auto batches = backups::list_batches();
    ASSERT_EQ(batches.size(), 2u);
    for (const auto& batch : batches) EXPECT_EQ(checked_batch(batch.id).id, batch.id);
    EXPECT_EQ(std::get<Refusal>(undo::check_undo("nope")).line,
              "⚠️ Lỗi: Không tìm thấy lô sao lưu \"nope\".");
    // A beginning that only one batch has names it; a shared one is refused.
    const std::string year = batches[0].id.substr(0, 4);
    EXPECT_EQ(std::get<Refusal>(undo::check_undo(year)).line,
              "⚠️ Lỗi: \"" + year + "\" ứng với 2 lô sao lưu; hãy ghi đủ tên lô.");
    // Dropping only the last character leaves a prefix that the test expects to match batches[0]
    // alone.
    const std::string unique = batches[0].id.substr(0, batches[0].id.size() - 1);
    EXPECT_EQ(checked_batch(unique).id, batches[0].id);
}

TEST_F(UndoOneProject, DamagedBackupIsNotPutBack) {
    run_batch("split", 1);
    const backups::BatchInfo batch = checked_batch("");
    // Overwrites the stored backup so that the undo treats it as damaged.
    write_text(batch.projects[0].backup, R"({"tracks":[],"n":7})");
    test::LogLines lines;
    // Even with force, the damaged backup is not written: the project counts as failed and n stays
    // 1.
    const undo::UndoResult result = undo_batch(batch, true, &lines);
    EXPECT_EQ(result.batch.failed, 1u);
    EXPECT_EQ(n(), 1);
    EXPECT_NE(std::find(lines.lines.begin(), lines.lines.end(),
                        "   ❌ Bản sao lưu bị hỏng, không khôi phục: " + batch.projects[0].backup),
              lines.lines.end());
}

}  // namespace
}  // namespace splicora
