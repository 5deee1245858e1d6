// A batch edits exactly what it read. CapCut saves an open project by
// itself: when it writes the document between a batch's read and its save,
// the batch must not overwrite it. And in a Timelines project the batch
// edits the main timeline and keeps the project folder's own copy in step.
#include "store/backups.h"
#include "batches/captions_sync_tab.h"
#include "batches/undo.h"
#include "store/draft_store.h"
#include "batches/captions_sync_tab.h"
#include "store/step.h"
#include "json/reader.h"
#include "platform/fault_points.h"
#include "platform/file_system.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace splicora {
namespace {

namespace fs = std::filesystem;
using test::read_text;
using test::write_text;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr const char* kTwoClips = R"({"tracks":[{"type":"video","segments":[
    {"id":"A","source_timerange":{"start":0,"duration":12000000},"target_timerange":{"start":0,"duration":12000000}},
    {"id":"B","source_timerange":{"start":0,"duration":3000000},"target_timerange":{"start":12000000,"duration":3000000}}]}]})";
// What CapCut writes meanwhile.
constexpr const char* kCapCutSaved = R"({"tracks":[],"saved_by":"CapCut"})";

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_from_utf8(folder))) names.push_back(utf8_from_path(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// Writes `bytes` over `path` the moment the save has its new document ready
// (after the read and the temporary file; before the backup and the
// replace), or, at BackupWritten, once the backup is kept.
class WriterBetweenReadAndSave {
public:
    WriterBetweenReadAndSave(std::string path, std::string bytes, fault::Point at = fault::Point::DocumentWritten)
        : hook_([this, at, path = std::move(path), bytes = std::move(bytes)](fault::Point point, std::string_view) {
              if (point == at && !written_) {
                  write_text(path, bytes);
                  written_ = true;
              }
              return false;
          }) {}
    bool written() const { return written_; }

private:
    bool written_ = false;
    fault::ScopedHook hook_;
};

TEST(EditWhatWasRead, ADocumentReplacedBetweenReadAndSaveIsNeverOverwritten) {
    test::ScopedDataDir data;
    test::TempDir work;
    const ProjectEntry a{"a", "Dự án A", work / "a"};
    const ProjectEntry b{"b", "Dự án B", work / "b"};
    for (const ProjectEntry& p : {a, b}) {
        write_text(join_path(p.path, "draft_content.json"), kTwoClips);
        write_text(join_path(p.path, "template.tmp"), "cache");
    }
    const std::string document = join_path(a.path, "draft_content.json");

    test::LogLines log;
    BatchContext ctx{log.func(), nullptr, "split"};
    BatchResult result;
    {
        WriterBetweenReadAndSave capcut(document, kCapCutSaved);
        result = test::run_button("split", {}, {a, b}, ctx);
        EXPECT_TRUE(capcut.written());
    }

    // A: CapCut's save stands, nothing else happened to the project.
    EXPECT_EQ(read_text(document), kCapCutSaved);
    EXPECT_EQ(entries(a.path), (std::vector<std::string>{"draft_content.json", "template.tmp"}));
    EXPECT_FALSE(path_exists(a.path + DraftStore::kSyncSuffix));
    ASSERT_EQ(result.outcomes.size(), 2u);
    EXPECT_EQ(result.outcomes[0].kind, OutcomeKind::Skipped);
    EXPECT_EQ(result.outcomes[0].skip, SkipReason::ChangedMeanwhile);
    EXPECT_TRUE(result.needs_action());
    // B went on as usual.
    EXPECT_EQ(result.outcomes[1].kind, OutcomeKind::Done);
    EXPECT_NE(read_text(join_path(b.path, "draft_content.json")), kTwoClips);

    const std::string reason =
        "tài liệu đã bị chương trình khác (CapCut) ghi lại trong lúc lô đang chạy nên không bị ghi đè; hãy chạy lại";
    EXPECT_THAT(log.lines, ElementsAre("🔪 BẮT ĐẦU BĂM NHỎ VIDEO (Giữ nguyên nội dung)...", "   Đang xử lý: Dự án A...",
                                       StartsWith("-> Đã băm nhỏ"), "   ⚠️ Bỏ qua: " + reason + ".",
                                       "   Đang xử lý: Dự án B...", StartsWith("-> Đã băm nhỏ"), "   ✅ Thành công!",
                                       "--- HOÀN TẤT (1/2) ---", "1 thành công, 0 lỗi, 1 bỏ qua",
                                       "   ⚠️ Dự án A: " + reason));

    // The batch's backups hold B only: A was never replaced.
    const auto batches = backups::list_batches();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].projects.size(), 1u);
    EXPECT_EQ(batches[0].projects[0].name, "Dự án B");
}

TEST(EditWhatWasRead, TheBackupIsTheBytesReadAndAChangeMeanwhileIsRefusedForEitherCopy) {
    test::ScopedDataDir data;
    test::TempDir work;
    const std::string project = work / "p";
    const std::string timeline = join_path(project, "Timelines/T/draft_content.json");
    const std::string top = join_path(project, "draft_content.json");
    struct Case {
        const char* name;
        std::string changed;  // the file written meanwhile; empty: none
        fault::Point at = fault::Point::DocumentWritten;
    };
    // Read keeping the bytes, or only their digest (the step's read): the
    // backup is then copied from the file, and a change is found as the
    // backup is kept or, after it, right before the replace.
    for (const bool keep_bytes : {true, false}) {
    for (const Case& c : {Case{"nothing changed", ""}, Case{"the timeline changed", timeline},
                          Case{"the top-level copy changed", top},
                          Case{"the timeline changed once the backup was kept", timeline, fault::Point::BackupWritten},
                          Case{"the top-level copy changed once the backup was kept", top, fault::Point::BackupWritten}}) {
        SCOPED_TRACE(std::string(c.name) + (keep_bytes ? ", bytes kept" : ", digest kept"));
        write_text(timeline, kTwoClips);
        write_text(top, kTwoClips);
        DraftStore store(project, Log{});
        json::Value doc = keep_bytes ? *store.read_content() : *store.read_document();
        EXPECT_EQ(store.top_level_state(), DraftStore::TopLevel::InStep);
        doc.set("edited", true);
        std::optional<WriterBetweenReadAndSave> capcut;
        if (!c.changed.empty()) capcut.emplace(c.changed, kCapCutSaved, c.at);
        const std::size_t batches_before = backups::list_batches().size();
        if (c.changed.empty()) {
            EXPECT_TRUE(store.save(doc).top_level_written);
            const auto batches = backups::list_batches();
            ASSERT_EQ(batches.size(), batches_before + 1);
            EXPECT_EQ(read_text(batches[0].projects[0].backup), kTwoClips);
            EXPECT_EQ(read_text(timeline), read_text(top));
            continue;
        }
        EXPECT_THROW(store.save(doc), DocumentChanged);
        EXPECT_EQ(read_text(c.changed), kCapCutSaved);
        EXPECT_EQ(read_text(c.changed == top ? timeline : top), kTwoClips);  // the other copy untouched too
        EXPECT_EQ(backups::list_batches().size(), batches_before);          // no backup of a save that did not happen
        for (const std::string& folder : {project, parent_path(timeline)}) {
            for (const std::string& name : entries(folder)) EXPECT_EQ(name.find(".splicora-tmp-"), std::string::npos) << name;
        }
    }
    }
}

// The step's read keeps the digest of the bytes, not the bytes: the top-level
// copy is in step only when it holds the very same bytes, and the document
// read again is the one read, or refused once another program wrote it.
TEST(EditWhatWasRead, AReadWithoutTheBytesTellsTheCopiesApartAndReadsAgainOnlyWhatItRead) {
    test::TempDir work;
    const std::string project = work / "p";
    const std::string timeline = join_path(project, "Timelines/T/draft_content.json");
    const std::string top = join_path(project, "draft_content.json");
    std::string other = kTwoClips;
    other[other.find("\"A\"") + 1] = 'Z';  // as long, one byte apart
    struct Case {
        const char* name;
        std::optional<std::string> top_bytes;
        DraftStore::TopLevel expected;
    };
    for (const Case& c : {Case{"the same bytes", std::string(kTwoClips), DraftStore::TopLevel::InStep},
                          Case{"as long, one byte apart", other, DraftStore::TopLevel::Differs},
                          Case{"longer", std::string(kTwoClips) + " ", DraftStore::TopLevel::Differs},
                          Case{"none", std::nullopt, DraftStore::TopLevel::Absent}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(path_from_utf8(project));
        write_text(timeline, kTwoClips);
        if (c.top_bytes) write_text(top, *c.top_bytes);
        DraftStore store(project, Log{});
        const json::Value doc = *store.read_document();
        EXPECT_FALSE(store.last_read_bytes());
        EXPECT_EQ(store.last_read_digest(), backups::digest(kTwoClips));
        EXPECT_EQ(store.top_level_state(), c.expected);
        EXPECT_EQ(store.read_again(), doc);
        write_text(timeline, kCapCutSaved);
        EXPECT_THROW(store.read_again(), DocumentChanged);
    }
}

// The real Timelines draft: its two byte-identical copies are edited
// together, and one undo puts both back.
TEST(EditWhatWasRead, TheRealTimelinesDraftKeepsBothCopiesInStep) {
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    test::ScopedDataDir data;
    test::TempDir work;
    const std::string project = work / "timelines";
    test::copy_tree(join_path(fixtures, "cc770-win-timelines-layout"), project);
    const std::string top = join_path(project, "draft_content.json");
    const std::string timeline =
        join_path(project, "Timelines/4E96246F-6E19-4a5c-BDE0-B25479BBD47C/draft_content.json");
    const std::string original = read_text(top);
    ASSERT_EQ(read_text(timeline), original);

    test::LogLines log;
    BatchContext ctx{log.func(), nullptr, "mute"};
    const BatchResult result = test::run_button("mute", {}, {ProjectEntry{"timelines", "Quran", project}}, ctx);
    ASSERT_EQ(result.succeeded, 1u) << ::testing::PrintToString(log.lines);
    EXPECT_NE(read_text(timeline), original);
    EXPECT_EQ(read_text(top), read_text(timeline));

    BatchContext undo_ctx{[](const std::string&) {}, nullptr, "undo"};
    const undo::UndoResult undone = undo::run_undo(backups::list_batches().front(), undo::UndoOptions{}, undo_ctx);
    EXPECT_EQ(undone.restored, 1u);
    EXPECT_EQ(read_text(timeline), original);
    EXPECT_EQ(read_text(top), original);

    // A top-level copy that differs is left alone, and the log says so.
    write_text(top, R"({"tracks":[]})");
    test::LogLines differs;
    const ProjectOutcome outcome =
        step::run({"timelines", "Quran", project}, step::Context{differs.func(), nullptr}, test::button("mute").edit);
    EXPECT_EQ(outcome.kind, OutcomeKind::Done);
    EXPECT_EQ(read_text(top), R"({"tracks":[]})");
    EXPECT_NE(read_text(timeline), original);
    ASSERT_FALSE(differs.lines.empty());
    EXPECT_THAT(differs.lines.back(), StartsWith("   ℹ️ Chỉ ghi timeline chính;"));
    EXPECT_THAT(differs.lines.back(), HasSubstr(top));
}

}  // namespace
}  // namespace splicora
