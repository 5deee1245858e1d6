// cut-subs, sync and the four Auto actions end to end on copies of the
// real drafts.
#include "cli/cli.h"
#include "cli_runner.h"
#include "store/draft_store.h"
#include "store/step.h"
#include "document/timeline.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace splicora::cli {
namespace {

using json::Value;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

using Result = test::CliResult;

using test::run_cli;

// Copies of the named real drafts in a scratch folder.
struct Copies {
    // The scratch folder owns the copies; fixtures is the source folder that every add copies
    // from.
    test::TempDir dir;
    std::string fixtures;
    explicit Copies(std::string from) : fixtures(std::move(from)) {}
    // Copies the named fixture folder into the scratch folder under the same name and returns the
    // new path, which the tests then run the CLI on.
    std::string add(const std::string& name) {
        const std::string to = dir / name;
        test::copy_tree(join_path(fixtures, name), to);
        return to;
    }
};

// Takes out of `lines` the warnings of problems the batch brought to a
// document (after a time stamp of `stamp` characters, if any) and returns them.
std::vector<std::string> take_brought(std::vector<std::string>& lines, std::size_t stamp = 0) {
    // Splits the lines in one pass: each line whose text after the stamp starts with the
    // brought-problem marker or the fixed continuation prefix goes to the returned list, and the
    // rest stay in lines in their original order.
    std::vector<std::string> brought, own;
    for (std::string& line : lines) {
        // std::min guards lines shorter than the stamp: an 8-character line with a stamp of 11
        // gives an empty view, which matches neither prefix and is kept as the batch's own output.
        const std::string_view text = std::string_view(line).substr(std::min(stamp, line.size()));
        const bool warning = text.starts_with(step::kBroughtLine) || text.starts_with("   ⚠️ … và ");
        (warning ? brought : own).push_back(std::move(line));
    }
    // The strings were moved out one by one, so the vector is replaced wholesale with the kept
    // lines.
    lines = std::move(own);
    return brought;
}

// Asks a DraftStore, with an empty Log, where the project's document lives, so the tests read the
// same file the CLI writes.
std::string document_path(const std::string& project) {
    return DraftStore(project, Log{}).content_path();
}

// Returns the largest target end among the segments of every track of the given type, or 0 when
// there is no such track or segment; segments ending at 15 s and 12 s give 15 s, in the document's
// own time units.
std::int64_t latest_end(const Value& doc, const char* type) {
    std::int64_t end = 0;
    for (const Value& t : doc.array_at("tracks").items()) {
        if (!timeline::has_type(t, type)) continue;
        for (const Value& s : t.array_at("segments").items()) end = std::max(end, timeline::target_end(s));
    }
    return end;
}

// Both subtitle drafts are cut in merge mode in one run; the expected lines embed the piece counts
// read back from the saved documents, so the report must agree with what was written.
TEST(CliTimelineOps, CutSubsAlongTheRealSubtitles) {
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    Copies copies(fixtures);
    const std::string a = copies.add("cc210-win-subtitles");
    const std::string b = copies.add("lv341-win-subtitles-3mb");
    const Value before_a = test::read_json(document_path(a));

    const Result r = run_cli({"cut-subs", "--no-time", "--mode", "merge", a, b});

    ASSERT_EQ(r.status, 0) << r.err;
    const Value after_a = test::read_json(document_path(a));
    const Value after_b = test::read_json(document_path(b));
    // Track 0 is taken to be the video track that gets cut; track 1 and the overall duration must
    // come through unchanged.
    const std::size_t pieces_a = after_a.array_at("tracks")[0].array_at("segments").size();
    const std::size_t pieces_b = after_b.array_at("tracks")[0].array_at("segments").size();
    EXPECT_THAT(
        r.out_lines,
        ElementsAre("✂️ BẮT ĐẦU CẮT VIDEO THEO SUB - CHẾ ĐỘ: GỘP (Xóa thừa)",
                    "   Đang xử lý: cc210-win-subtitles...", "Tìm thấy 242 sub. Chế độ: Cắt Gộp (Xóa Thừa)",
                    "✅ Đã xử lý track video. Số đoạn mới: " + std::to_string(pieces_a), "   ✅ Thành công!",
                    "   Đang xử lý: lv341-win-subtitles-3mb...", "Tìm thấy 1386 sub. Chế độ: Cắt Gộp (Xóa Thừa)",
                    "✅ Đã xử lý track video. Số đoạn mới: " + std::to_string(pieces_b), "   ✅ Thành công!",
                    "--- HOÀN TẤT ---"));
    // One piece per subtitle that lasts at least 0.1 s over the single clip.
    EXPECT_GT(pieces_a, 200u);
    // 242 subtitles give at most 242 pieces; the lower bound of 200 leaves room for subtitles too
    // short to give a piece.
    EXPECT_LE(pieces_a, 242u);
    EXPECT_EQ(after_a.array_at("tracks")[1], before_a.array_at("tracks")[1]);
    EXPECT_EQ(after_a.at("duration"), before_a.at("duration"));

    const std::string untouched = test::read_text(document_path(a));
    // An unknown mode spelling is refused with status 2 before any work: no standard output, and
    // the document text stays identical.
    const Result bad_mode = run_cli({"cut-subs", "--mode", "gộp", a});
    EXPECT_EQ(bad_mode.status, 2);
    EXPECT_TRUE(bad_mode.out_lines.empty());
    EXPECT_EQ(bad_mode.err, "splicora-cli: option '--mode' of 'cut-subs' is normal or merge, not 'gộp'\n");
    EXPECT_EQ(test::read_text(document_path(a)), untouched);

    // With no project at all the run exits 2 with the action's own error line.
    const Result none = run_cli({"cut-subs"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "⚠️ Lỗi: Vui lòng tích chọn Project!\n");
}

TEST(CliTimelineOps, SyncRunsTheComboTextAndSkipsAnUnreadableDocument) {
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    Copies copies(fixtures);
    const std::string multi = copies.add("cc150-win-multitrack-transitions");
    const std::string encrypted = copies.add("lv-encrypted");
    const std::string keyframes = copies.add("cc380-win-keyframes-audio");
    const Value before = test::read_json(document_path(multi));
    const std::string keyframes_bytes = test::read_text(document_path(keyframes));

    // Without --no-time each line begins with an 11-character stamp "[hh:mm:ss] ", which is why
    // take_brought and the substr calls skip 11 characters.
    Result cut = run_cli({"sync", multi});  // the initial text "Cắt Video", with time stamps
    ASSERT_EQ(cut.status, 0) << cut.err;
    // The clips past the music are gone, not left with no length: the
    // check after the save finds nothing the cut brought.
    EXPECT_TRUE(take_brought(cut.out_lines, 11).empty()) << cut.out;
    // Exactly three lines are expected: the start, the cut and the 1/1 summary.
    ASSERT_EQ(cut.out_lines.size(), 3u);
    const std::regex stamp(R"(\[\d\d:\d\d:\d\d\] .*)");
    for (const std::string& line : cut.out_lines) EXPECT_TRUE(std::regex_match(line, stamp)) << line;
    EXPECT_EQ(cut.out_lines[0].substr(11), "Bắt đầu đồng bộ âm thanh (Cắt Video)...");
    EXPECT_EQ(cut.out_lines[1].substr(11), "-> Đã cắt ngắn video và hiệu ứng khớp với nhạc.");
    EXPECT_EQ(cut.out_lines[2].substr(11), "Hoàn tất! Đã xử lý thành công 1/1 dự án.");
    const Value after = test::read_json(document_path(multi));
    // The new duration equals the end of the latest audio segment measured before the run; music
    // ending at 30 s makes a 30 s project.
    EXPECT_EQ(after.int_at("duration"), latest_end(before, "audio"));

    // The encrypted draft is skipped, named, and makes the exit status 1;
    // the batch goes on.
    const std::string reason =
        "tài liệu đã bị mã hóa (CapCut/JianYing bản mới) hoặc không phải JSON nên được giữ nguyên";
    // In Loop Audio mode the encrypted draft is skipped with its reason, and the keyframes draft
    // logs its own line and is counted as skipped too; 0 of 2 succeed, the exit status is 1
    // because of the unreadable draft, and only that draft is named on standard error.
    const Result skipped = run_cli({"sync", "--no-time", "--mode", "Loop Audio", encrypted, keyframes});
    EXPECT_EQ(skipped.status, 1);
    EXPECT_THAT(skipped.out_lines,
                ElementsAre("Bắt đầu đồng bộ âm thanh (Loop Audio)...", "   ⚠️ Bỏ qua: " + reason + ".",
                            "Âm thanh đã dài hơn video, không cần Loop.", "Hoàn tất! Đã xử lý thành công 0/2 dự án.",
                            "0 thành công, 0 lỗi, 2 bỏ qua", "   ⚠️ lv-encrypted: " + reason));
    EXPECT_EQ(skipped.err, "lv-encrypted (" + encrypted + "): " + reason + "\n");
    EXPECT_EQ(test::read_text(document_path(keyframes)), keyframes_bytes);

    // On its own the keyframes draft exits 0: a skip of that kind does not raise the status, and
    // the document's bytes stay unchanged.
    const Result longer = run_cli({"sync", "--no-time", "--mode", "Loop Audio", keyframes});
    EXPECT_EQ(longer.status, 0);
    EXPECT_THAT(longer.out_lines,
                ElementsAre("Bắt đầu đồng bộ âm thanh (Loop Audio)...", "Âm thanh đã dài hơn video, không cần Loop.",
                            "Hoàn tất! Đã xử lý thành công 0/1 dự án.", "0 thành công, 0 lỗi, 1 bỏ qua"));
    EXPECT_EQ(test::read_text(document_path(keyframes)), keyframes_bytes);

    // With no project the run exits 2 with this action's own error text, which differs from the
    // one cut-subs prints.
    const Result none = run_cli({"sync", "--mode", "Loop Audio"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "Lỗi: Bạn chưa chọn Project nào để xử lý!\n");
}

// Each Auto action runs on the encrypted draft first and a good draft second; the error on the
// first must not stop the second, and the run must end with status 1.
TEST(CliTimelineOps, AutoActionsGoOnAfterAnError) {
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    struct Case {
        const char* action;
        const char* name;                         // the action name in the batch's lines
        std::vector<std::string> lines_of_draft;  // what the operation logs for the draft
        const char* fixture;
        const char* project_name;
    };
    // project_name is the name printed in the progress line; for three of the four fixtures it
    // differs from the folder name.
    const Case cases[] = {
        {"sort-by-number",
         "SẮP XẾP",
         {"   -> Đã sắp xếp Video và Audio thẳng hàng."},
         "lv560-win-audio-tracks",
         "20240330.094227"},
        // No video of this draft shares its number with an audio clip: a skip.
        {"fit-video-to-audio",
         "CHUẨN HÓA VIDEO THEO MP3",
         {"   ⚠️ Không có video nào cùng số với một đoạn âm thanh."},
         "cc220-mac-draft-info",
         "CAA Video"},
        {"fit-subs-to-audio",
         "CHUẨN HÓA SUB THEO MP3",
         {"   -> Đã chuẩn hóa 3 đoạn Sub khớp y hệt MP3."},
         "cc770-win-timelines-layout",
         "Idris 30Juz-1"},
        {"fit-video-to-subs",
         "CHUẨN HÓA VIDEO THEO SUB",
         {"      + Video [1] ép tốc độ theo Sub [1] -> 240.43x", "   -> Đã ép Tốc Độ Video theo Sub cho 1 đoạn."},
         "cc210-win-subtitles",
         "cc210-win-subtitles"},
    };
    for (const Case& c : cases) {
        // Fresh copies for each case, so one action's writes never reach the next case.
        Copies copies(fixtures);
        const std::string encrypted = copies.add("lv-encrypted");
        const std::string project = copies.add(c.fixture);
        const std::string encrypted_bytes = test::read_text(document_path(encrypted));

        Result r = run_cli({c.action, "--no-time", encrypted, project});
        // No button brings a problem (fitting the subtitles to the music
        // lays them one after another).
        EXPECT_EQ(take_brought(r.out_lines), std::vector<std::string>{}) << c.action;

        EXPECT_EQ(r.status, 1) << c.action;
        ASSERT_GE(r.out_lines.size(), 5u) << c.action;
        EXPECT_EQ(r.out_lines[0], std::string("⚡ BẮT ĐẦU ") + c.name + "...");
        EXPECT_EQ(r.out_lines[1], "Đang xử lý: lv-encrypted...");
        // Only the prefix is fixed, because the error text after the document path depends on how
        // the read failed.
        EXPECT_THAT(r.out_lines[2], ::testing::StartsWith("❌ Lỗi: " + join_path(encrypted, "draft_content.json")));
        EXPECT_EQ(r.out_lines[3], std::string("Đang xử lý: ") + c.project_name + "...");
        // The closing line is searched for because its position depends on how many lines the
        // action logs; the draft's own lines are everything between index 4 and it.
        const auto closing = std::find(r.out_lines.begin(), r.out_lines.end(), std::string("--- HOÀN TẤT ") + c.name + " ---");
        ASSERT_NE(closing, r.out_lines.end()) << c.action;
        EXPECT_EQ(std::vector<std::string>(r.out_lines.begin() + 4, closing), c.lines_of_draft) << c.action;
        // Then the counts, naming the encrypted draft.
        ASSERT_GE(r.out_lines.end() - closing, 3) << c.action;
        EXPECT_THAT(*(closing + 1), ::testing::EndsWith(" bỏ qua"));
        EXPECT_THAT(*(closing + 2), ::testing::StartsWith("   ⚠️ lv-encrypted: tài liệu đã bị mã hóa"));
        EXPECT_THAT(r.err, HasSubstr("lv-encrypted (" + encrypted + "): "));
        EXPECT_EQ(test::read_text(document_path(encrypted)), encrypted_bytes);
    }
    // The sort on the eight-track draft: every clip in the first audio track, by number, packed.
    Copies copies(fixtures);
    const std::string audio = copies.add("lv560-win-audio-tracks");
    ASSERT_EQ(run_cli({"sort-by-number", "--no-time", audio}).status, 0);
    const Value doc = test::read_json(document_path(audio));
    // audio_tracks counts audio tracks in order; the post-increment makes only the first of them
    // expect 8 segments and every later audio track expect none.
    std::size_t audio_tracks = 0;
    for (const Value& t : doc.array_at("tracks").items()) {
        if (!timeline::has_type(t, "audio")) continue;
        EXPECT_EQ(t.array_at("segments").size(), audio_tracks++ == 0 ? 8u : 0u);
    }
    EXPECT_EQ(audio_tracks, 8u);
    std::int64_t at = 0;
    // Track 1 is taken to be the first audio track; each start must equal the sum of the durations
    // before it, so durations of 2 s and 3 s give starts 0 and 2 s, with no gaps or overlaps.
    for (const Value& s : doc.array_at("tracks")[1].array_at("segments").items()) {
        EXPECT_EQ(timeline::target_start(s), at);
        at += timeline::target_duration(s);
    }
}

}  // namespace
}  // namespace splicora::cli
