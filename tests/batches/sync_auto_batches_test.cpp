// The batches of the subtitle cut, the sync and the Auto tab, and the sync
// button's step, over project folders on disk.
#include "base/texts.h"
#include "batches/auto_tab.h"
#include "batches/captions_sync_tab.h"
#include "support/draft_builder.h"
#include "json/error.h"
#include "json/writer.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace splicora {
namespace {

using json::Value;
using test::clip;
using test::document;
using test::text_clip;
using test::track;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// One second in the document's time units, so 4 * S is four seconds and 25 * S is the music's
// length.
constexpr std::int64_t S = 1000000;

// Video of 10 s with two subtitles and 25 s of music.
std::string project_text() {
    // Clips of 4 s and 6 s make 10 s of video, and subtitles sit at 1 s for 1 s and at 5 s for 2
    // s. The 25 s of audio make the video shorter than the music, which is what makes the sync's
    // cut mode hand over to the loop and what makes Loop Video stretch the document to 25 * S.
    return json::to_text(document({track("video", {clip("V1", 0, 4 * S), clip("V2", 4 * S, 6 * S)}),
                                   track("text", {text_clip("T1", S, S), text_clip("T2", 5 * S, 2 * S)}),
                                   track("audio", {clip("A1", 0, 25 * S)})}));
}

// Owns a temporary directory; each added project is a subfolder of it, so every test starts from
// fresh files on disk.
struct Folder {
    test::TempDir dir;
    // A project folder named `name` holding `content` as its document
    // (no document when `content` is empty).
    ProjectEntry add(const std::string& name, const std::string& content) {
        const std::string path = dir / name;
        std::filesystem::create_directories(path_from_utf8(path));
        // Leaving the document out on purpose is how the "missing" projects get their skip with
        // "không có draft_content.json trong thư mục".
        if (!content.empty()) test::write_text(join_path(path, "draft_content.json"), content);
        // The display name carries the "Dự án " prefix, which is why the logs read "Đang xử lý: Dự
        // án cut..." and "Dự án b:".
        return ProjectEntry{name, "Dự án " + name, path};
    }
    // Reads the raw text rather than parsed JSON, so a project that was skipped or failed can be
    // compared byte for byte against what was written.
    std::string document_of(const ProjectEntry& p) const {
        return test::read_text(join_path(p.path, "draft_content.json"));
    }
};

// The control is null, so nothing can ask these batches to stop; the stop-flag test builds its own
// context instead.
BatchContext context(test::LogLines& log) {
    return BatchContext{log.func(), nullptr, "test"};
}

// Runs the sync edit on one project at a time through step::run and checks the outcome kind or
// skip reason, the exact log lines and what is left on disk.
TEST(SyncStep, OutcomesAndLines) {
    Folder f;
    // A file that parses to an empty object counts as an empty document: the skip logs a read
    // error line and then the warning naming the file.
    const ProjectEntry empty = f.add("empty", "{}");
    const ProjectEntry same = f.add("same", project_text());
    const ProjectEntry looped = f.add("looped", project_text());
    const ProjectEntry held = f.add("held", project_text());
    // The edit itself still succeeds and is written, so this project ends as Stranded rather than
    // Failed.
    std::filesystem::create_directories(path_from_utf8(held.path + "_sync"));  // the rename away fails
    // Truncated JSON cannot be parsed, which gives the Unreadable skip.
    const ProjectEntry broken = f.add("broken", "{\"tracks\": [");
    // Valid JSON whose "tracks" is a number parses, but the operation then throws, which gives the
    // Failed outcome.
    const ProjectEntry bad_shape = f.add("shape", R"({"tracks": 5})");

    // Builds the sync button for the given mode and runs its edit with a null control; passing an
    // error pointer lets the caller receive the operation's exception instead of having it logged.
    const auto sync = [](const ProjectEntry& project, const char* mode, const LogFunc& log,
                         std::exception_ptr* error = nullptr) {
        return step::run(project, step::Context{log, nullptr}, test::button("sync", {"--mode", mode}).edit, error);
    };
    test::LogLines log;
    EXPECT_EQ(sync(empty, "Loop Video", log.func()).skip, SkipReason::EmptyDocument);
    EXPECT_THAT(log.lines, ElementsAre("Lỗi: Không đọc được file tại " + empty.path,
                                       "   ⚠️ Bỏ qua: \"" + join_path(empty.path, "draft_content.json") +
                                           "\" không có dữ liệu (tài liệu rỗng)."));

    test::LogLines quiet;
    // With this mode the text on disk stays identical and nothing is logged, so NoChange leaves
    // the file untouched.
    EXPECT_EQ(sync(same, "Loop", quiet.func()).kind, OutcomeKind::NoChange);
    EXPECT_TRUE(quiet.lines.empty());
    EXPECT_EQ(f.document_of(same), project_text());

    test::LogLines lines;
    EXPECT_EQ(sync(looped, "Loop Video", lines.func()).kind, OutcomeKind::Done);
    EXPECT_THAT(lines.lines, ElementsAre("-> Đã lặp lại Video cho khớp nhạc."));
    EXPECT_EQ(test::read_json(join_path(looped.path, "draft_content.json")).int_at("duration"), 25 * S);

    // Written, but CapCut was not told: no success.
    test::LogLines held_lines;
    EXPECT_EQ(sync(held, "Loop Video", held_lines.func()).kind, OutcomeKind::Stranded);
    EXPECT_THAT(held_lines.lines, ElementsAre("-> Đã lặp lại Video cho khớp nhạc.", StartsWith("   ❌ Đã ghi nhưng")));
    EXPECT_EQ(test::read_json(join_path(held.path, "draft_content.json")).int_at("duration"), 25 * S);

    // Not JSON: skipped with a line, never overwritten.
    test::LogLines unreadable;
    EXPECT_EQ(sync(broken, "Loop Video", unreadable.func()).skip, SkipReason::Unreadable);
    EXPECT_THAT(unreadable.lines, ElementsAre(StartsWith("   ⚠️ Bỏ qua: không đọc được tài liệu (")));
    EXPECT_EQ(f.document_of(broken), "{\"tracks\": [");

    // The operation's error is not logged here: it goes to the batch, which
    // ends with it.
    test::LogLines failed;
    std::exception_ptr error;
    // With an error pointer, the Failed outcome adds no log line, and the rethrown Error names the
    // document's path.
    const ProjectOutcome outcome = sync(bad_shape, "Loop Video", failed.func(), &error);
    EXPECT_EQ(outcome.kind, OutcomeKind::Failed);
    EXPECT_TRUE(failed.lines.empty());
    ASSERT_TRUE(error);
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr(join_path(bad_shape.path, "draft_content.json")));
    }
}

// The projects run in the order a, u, b, c; the shape error in b stops the batch, so c is never
// opened.
TEST(SyncBatch, AnErrorEndsTheBatchAndAnUnreadableDocumentIsSkipped) {
    Folder f;
    const ProjectEntry first = f.add("a", project_text());
    const ProjectEntry unreadable = f.add("u", "not json");
    const ProjectEntry broken = f.add("b", R"({"tracks": 5})");
    const ProjectEntry last = f.add("c", project_text());
    test::LogLines log;
    BatchContext ctx = context(log);
    const BatchResult result =
        test::run_button("sync", {"--mode", "Cắt Video"}, {first, unreadable, broken, last}, ctx);
    // The cut hands over to the loop (the video is shorter); the fourth project is never reached.
    ASSERT_EQ(log.lines.size(), 8u);
    // The error text carries parser detail, so only its start is checked, both where the batch
    // stops (index 4) and in the summary (index 7). Both are then replaced at 295 so ElementsAre
    // can compare every line exactly.
    EXPECT_THAT(log.lines[4], StartsWith("❌ Lỗi hệ thống, đã dừng: " + join_path(broken.path, "draft_content.json")));
    EXPECT_THAT(log.lines[7], StartsWith("   ❌ Dự án b: " + join_path(broken.path, "draft_content.json")));
    log.lines[4] = log.lines[7] = "(error)";
    EXPECT_THAT(log.lines, ElementsAre("Bắt đầu đồng bộ âm thanh (Cắt Video)...",
                                       "Video ngắn hơn nhạc -> Tự động chuyển sang Loop Video.",
                                       "-> Đã lặp lại Video cho khớp nhạc.",
                                       StartsWith("   ⚠️ Bỏ qua: không đọc được tài liệu ("), "(error)",
                                       "1 thành công, 1 lỗi, 1 bỏ qua",
                                       StartsWith("   ⚠️ Dự án u: không đọc được tài liệu ("), "(error)"));
    // processed counts a, u and b but not c; only a succeeded, and ended_by records the error that
    // stopped the walk.
    EXPECT_EQ(result.processed, 3u);
    EXPECT_EQ(result.succeeded, 1u);
    EXPECT_FALSE(result.ended_by.empty());
    EXPECT_TRUE(result.needs_action());
    // Only the first project is rewritten: the unreadable one is left as it was, and the last is
    // never reached.
    EXPECT_NE(f.document_of(first), project_text());
    EXPECT_EQ(f.document_of(unreadable), "not json");
    EXPECT_EQ(f.document_of(last), project_text());

    // A text that selects no mode changes nothing.
    test::LogLines none;
    BatchContext none_ctx = context(none);
    // A mode text that matches no mode skips both projects. Unlike the skips in the cut-subs test,
    // needs_action stays false here.
    const BatchResult nothing = test::run_button("sync", {"--mode", "Không có chế độ"}, {first, last}, none_ctx);
    EXPECT_THAT(none.lines, ElementsAre("Bắt đầu đồng bộ âm thanh (Không có chế độ)...",
                                        "Hoàn tất! Đã xử lý thành công 0/2 dự án.", "0 thành công, 0 lỗi, 2 bỏ qua"));
    EXPECT_EQ(nothing.succeeded, 0u);
    EXPECT_FALSE(nothing.needs_action());

    test::LogLines empty;
    BatchContext empty_ctx = context(empty);
    // With no projects selected, only the error line is logged, without the start line or a
    // summary.
    test::run_button("sync", {"--mode", "Cắt Video"}, {}, empty_ctx);
    EXPECT_THAT(empty.lines, ElementsAre("Lỗi: Bạn chưa chọn Project nào để xử lý!"));
}

TEST(CutSubsBatch, EachProjectGetsItsOwnOutcome) {
    Folder f;
    const ProjectEntry cut = f.add("cut", project_text());
    const ProjectEntry missing = f.add("missing", "");
    const ProjectEntry broken = f.add("broken", "[1,");
    // A video track with no text track: the cut cannot be done, which gives a CannotDo skip rather
    // than a failure.
    const std::string no_text = json::to_text(document({track("video", {clip("V1", 0, 4 * S)})}));
    const ProjectEntry plain = f.add("plain", no_text);
    test::LogLines log;
    BatchContext ctx = context(log);

    const BatchResult result = test::run_button("cut-subs", {"--mode", "merge"}, {cut, missing, broken, plain}, ctx);

    const std::string no_document = "không có draft_content.json trong thư mục \"" + missing.path + "\"";
    // There are 17 lines: each project's progress lines, then the end marker and the counts, then
    // one line for each project that did not succeed.
    ASSERT_EQ(log.lines.size(), 17u);
    EXPECT_THAT(log.lines[9], StartsWith("   ❌ Lỗi hệ thống: "));
    EXPECT_THAT(log.lines[9], HasSubstr(join_path(broken.path, "draft_content.json")));
    EXPECT_THAT(log.lines[15], StartsWith("   ⚠️ Dự án broken: không đọc được tài liệu ("));
    log.lines[9] = log.lines[15] = "(error)";
    // A project without subtitles cannot be cut: a skip with its reason,
    // told as a warning.
    EXPECT_THAT(log.lines, ElementsAre("✂️ BẮT ĐẦU CẮT VIDEO THEO SUB - CHẾ ĐỘ: GỘP (Xóa thừa)",
                                       "   Đang xử lý: Dự án cut...", "Tìm thấy 2 sub. Chế độ: Cắt Gộp (Xóa Thừa)",
                                       "✅ Đã xử lý track video. Số đoạn mới: 2", "   ✅ Thành công!",
                                       "   Đang xử lý: Dự án missing...", "   ❌ Lỗi đọc dữ liệu.",
                                       "   ⚠️ Bỏ qua: " + no_document + ".", "   Đang xử lý: Dự án broken...",
                                       "(error)", "   Đang xử lý: Dự án plain...",
                                       "⚠️ Không tìm thấy phụ đề (Text) nào!",
                                       "--- HOÀN TẤT ---", "1 thành công, 0 lỗi, 3 bỏ qua",
                                       "   ⚠️ Dự án missing: " + no_document, "(error)",
                                       "   ⚠️ Dự án plain: không có phụ đề để cắt theo"));
    // warnings collects the lines told as warnings, which include both the operation's own line
    // and the counts line.
    EXPECT_THAT(log.warnings, ::testing::Contains("⚠️ Không tìm thấy phụ đề (Text) nào!"));
    EXPECT_THAT(log.warnings, ::testing::Contains("1 thành công, 0 lỗi, 3 bỏ qua"));
    // outcomes follow the input order, so index 3 is the plain project.
    EXPECT_EQ(result.outcomes[3].kind, OutcomeKind::Skipped);
    EXPECT_EQ(result.outcomes[3].skip, SkipReason::CannotDo);
    EXPECT_TRUE(result.needs_action());
    // total is 4, made of 1 success, 0 failures and 3 skips. Here the unparsable document counts
    // as a skip, while the shape error in the Auto batch counts as a failure.
    EXPECT_EQ(result.total, 4u);
    EXPECT_EQ(result.succeeded, 1u);
    EXPECT_EQ(result.failed, 0u);
    EXPECT_EQ(result.skipped, 3u);
    EXPECT_EQ(f.document_of(broken), "[1,");
    EXPECT_EQ(f.document_of(plain), no_text);
    // In merge mode the two subtitles leave exactly two segments on the first track.
    EXPECT_EQ(
        test::read_json(join_path(cut.path, "draft_content.json")).array_at("tracks")[0].array_at("segments").size(),
        2u);

    test::LogLines empty;
    BatchContext empty_ctx = context(empty);
    test::run_button("cut-subs", {"--mode", "normal"}, {}, empty_ctx);
    EXPECT_THAT(empty.lines, ElementsAre("⚠️ Lỗi: Vui lòng tích chọn Project!"));
}

// Unlike the sync batch, an error in one project is logged and the walk moves on to the next
// project.
TEST(AutoBatch, ErrorsAreLoggedAndTheBatchGoesOn) {
    Folder f;
    // "materials" given as a list makes the operation throw; the message names that field, and the
    // file stays as written.
    const ProjectEntry broken = f.add("broken", "{\"materials\": [], \"tracks\": []}");
    const ProjectEntry good = f.add("good", project_text());
    const ProjectEntry missing = f.add("missing", "");
    test::LogLines log;
    BatchContext ctx = context(log);

    const BatchResult result = test::run_button("fit-video-to-subs", {}, {broken, good, missing}, ctx);

    const std::string no_document = "không có draft_content.json trong thư mục \"" + missing.path + "\"";
    ASSERT_EQ(log.lines.size(), 13u);
    EXPECT_EQ(log.lines[0], "⚡ BẮT ĐẦU CHUẨN HÓA VIDEO THEO SUB...");
    EXPECT_EQ(log.lines[1], "Đang xử lý: Dự án broken...");
    EXPECT_THAT(log.lines[2], StartsWith("❌ Lỗi: "));
    EXPECT_THAT(log.lines[2], HasSubstr("mục 'materials' là một danh sách, cần một đối tượng"));
    EXPECT_THAT(log.lines[11], StartsWith("   ❌ Dự án broken: "));
    // The slice skips the first three lines and the last two per-project lines. Worked speeds: V1
    // lasts 4 s against T1's 1 s, giving 4.00x, and V2 lasts 6 s against T2's 2 s, giving 3.00x.
    EXPECT_THAT(std::vector<std::string>(log.lines.begin() + 3, log.lines.end() - 2),
                ElementsAre("Đang xử lý: Dự án good...", "      + Video [1] ép tốc độ theo Sub [1] -> 4.00x",
                            "      + Video [2] ép tốc độ theo Sub [2] -> 3.00x",
                            "   -> Đã ép Tốc Độ Video theo Sub cho 2 đoạn.", "Đang xử lý: Dự án missing...",
                            "   ⚠️ Bỏ qua: " + no_document + ".", "--- HOÀN TẤT CHUẨN HÓA VIDEO THEO SUB ---",
                            "1 thành công, 1 lỗi, 1 bỏ qua"));
    EXPECT_EQ(log.lines.back(), "   ⚠️ Dự án missing: " + no_document);
    EXPECT_EQ(result.failed, 1u);
    EXPECT_EQ(result.succeeded, 1u);
    EXPECT_EQ(f.document_of(broken), "{\"materials\": [], \"tracks\": []}");

    // Nothing to align: the operation's line as a warning, the project
    // skipped with its reason, nothing saved.
    const std::string no_text =
        json::to_text(document({track("video", {clip("V1", 0, 4 * S)}), track("audio", {clip("A1", 0, S)})}));
    const ProjectEntry plain = f.add("plain", no_text);
    test::LogLines align;
    BatchContext align_ctx = context(align);
    // A document with no text track has nothing to align, so the operation's line becomes a
    // warning and the project is skipped with its reason.
    const BatchResult aligned = test::run_button("fit-subs-to-audio", {}, {plain}, align_ctx);
    EXPECT_THAT(align.lines, ElementsAre("⚡ BẮT ĐẦU CHUẨN HÓA SUB THEO MP3...", "Đang xử lý: Dự án plain...",
                                         "   [LỖI] Không tìm thấy Audio hoặc Subtitle để đồng bộ.",
                                         "--- HOÀN TẤT CHUẨN HÓA SUB THEO MP3 ---", "0 thành công, 0 lỗi, 1 bỏ qua",
                                         "   ⚠️ Dự án plain: không có âm thanh hoặc phụ đề để khớp"));
    EXPECT_THAT(align.warnings, ElementsAre("   [LỖI] Không tìm thấy Audio hoặc Subtitle để đồng bộ.",
                                            "0 thành công, 0 lỗi, 1 bỏ qua"));
    EXPECT_TRUE(aligned.needs_action());
    EXPECT_EQ(f.document_of(plain), no_text);

    test::LogLines empty;
    BatchContext empty_ctx = context(empty);
    // An empty selection gives only the error line, as it does for cut-subs.
    test::run_button("sort-by-number", {}, {}, empty_ctx);
    EXPECT_THAT(empty.lines, ElementsAre("⚠️ Lỗi: Vui lòng tích chọn Project!"));
}

TEST(AutoBatch, StopFlagEndsTheWalkBetweenProjects) {
    struct StopAfterFirst : BatchControl {
        void on_progress(std::size_t done, std::size_t) override {
            // The stop is asked for when progress reports zero done, yet one project is processed
            // and b stays unchanged, so the flag only takes effect between projects.
            if (done == 0) request_stop();
        }
    } control;
    Folder f;
    const ProjectEntry a = f.add("a", project_text());
    const ProjectEntry b = f.add("b", project_text());
    test::LogLines log;
    // Passing the control here, unlike context(), is what lets the batch see the stop request.
    BatchContext ctx{log.func(), &control, "sort-by-number"};
    const BatchResult result = test::run_button("sort-by-number", {}, {a, b}, ctx);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.processed, 1u);
    EXPECT_EQ(f.document_of(b), project_text());
}

}  // namespace
}  // namespace splicora
