/*
 * Tests the audio and video length sync: select_sync_mode turns a mode text into a SyncMode, and
 * sync applies that mode to a document built with the test helpers, reporting through the LogLines
 * callback. Each test lays out clips in microseconds, runs sync, and then checks the logged lines,
 * the document duration, the target and source ranges, and that untouched parts still equal a
 * saved copy. The cases cover cutting, speeding up, looping audio or video, and the hand-over to
 * video looping when the video is shorter. They also cover zero-length clips, the copy limit, and
 * malformed documents that throw DocumentError or CannotDo.
 */
#include "base/texts.h"
#include "operations/length_sync.h"

#include "support/draft_builder.h"
#include "json/error.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace splicora {
namespace {

using json::Value;
using test::clip;
using test::document;
using test::text_clip;
using test::Times;
using test::track;
using ::testing::ElementsAre;

// One second in microseconds, the unit of every time range here; 5 * S is 5,000,000.
constexpr std::int64_t S = 1000000;

// Clips laid end to end from `start`, `length` each.
std::vector<Value> row(const std::string& prefix, int count, std::int64_t length, std::int64_t start = 0) {
    std::vector<Value> out;
    // Clip i starts at start + i * length and is named from 1, so row("V", 3, 5 * S) gives V1 at
    // 0, V2 at 5 s and V3 at 10 s, with no gaps between them.
    for (int i = 0; i < count; ++i) out.push_back(clip(prefix + std::to_string(i + 1), start + i * length, length));
    return out;
}

// Returns a reference, so tests can edit a segment in place; t indexes tracks and s indexes that
// track's segments.
Value& segment(Value& doc, std::size_t t, std::size_t s) {
    return doc.array_at("tracks")[t].array_at("segments")[s];
}

// Parts are tried in a fixed order, not by where they appear in the text: "Loop Audio rồi Cắt"
// gives Cut, although "Loop Audio" comes first. The match is case-sensitive, since "cắt video"
// gives None, and a bare "Loop" matches no part.
TEST(SyncAudioVideo, ModeTextSelectsByTheFirstMatchingPart) {
    const std::pair<const char*, operations::SyncMode> cases[] = {
        {"Cắt Video", operations::SyncMode::Cut},
        {"Cắt Video/ảnh dài hơn âm thanh", operations::SyncMode::Cut},
        {"Tăng tốc Video/ảnh dài hơn âm thanh", operations::SyncMode::SpeedUp},
        {"Loop Audio", operations::SyncMode::LoopAudio},
        {"Auto Loop Video(nếu video ngắn hơn)", operations::SyncMode::LoopVideo},
        {"Loop Audio rồi Cắt", operations::SyncMode::Cut},
        {"Loop", operations::SyncMode::None},
        {"cắt video", operations::SyncMode::None},
        {"", operations::SyncMode::None},
    };
    for (const auto& [text, mode] : cases) EXPECT_EQ(operations::select_sync_mode(text), mode) << text;
}

// Ten 5 s clips (50 s) and 32 s of music; effect and sticker clips past the
// music are trimmed too, whether their source range is null (as CapCut
// writes it on effects) or present, and video_algorithm.time_range follows.
// The subtitle that plays on to 40 s stays, and so the timeline lasts 40 s.
TEST(SyncAudioVideo, CutTrimsEverythingPastTheMusic) {
    // The music ends at 32 s, so E2 (30 to 36 s) is cut to 2 s, while E1 ends at 12 s and is left
    // alone.
    std::vector<Value> effects{text_clip("E1", 10 * S, 2 * S), text_clip("E2", 30 * S, 6 * S)};
    // K1 (31 to 40 s) is trimmed to 1 s, together with its video_algorithm range; K2 starts at 33
    // s, after the music, so it is removed.
    std::vector<Value> stickers{clip("K1", 31 * S, 9 * S), clip("K2", 33 * S, 2 * S)};
    Value algorithm = Value::object();
    algorithm.set("time_range", test::time_range(0, 9 * S));
    stickers[0].set("video_algorithm", std::move(algorithm));
    // K2 has null members but is removed whole, so those nulls are never read as ranges.
    stickers[1].set("video_algorithm", nullptr);
    stickers[1].set("source_timerange", nullptr);
    // T1 plays until 40 s and text clips are not trimmed, so the document duration becomes 40 s,
    // not the 32 s of the music.
    Value doc = document({track("video", row("V", 10, 5 * S)), track("effect", std::move(effects)),
                          track("sticker", std::move(stickers)), track("text", {text_clip("T1", 30 * S, 10 * S)}),
                          track("audio", {clip("A1", 0, 32 * S)})});
    const Value before = doc;
    test::LogLines log;

    ASSERT_TRUE(operations::sync(doc, operations::select_sync_mode("Cắt Video"), log.func()));

    EXPECT_THAT(log.lines, ElementsAre("-> Đã cắt ngắn video và hiệu ứng khớp với nhạc."));
    EXPECT_EQ(doc.int_at("duration"), 40 * S);
    // The clips that start where the music ends, or later, are gone.
    EXPECT_EQ(test::target_times(doc.array_at("tracks")[0]), (Times{{0, 5 * S},
                                                                    {5 * S, 5 * S},
                                                                    {10 * S, 5 * S},
                                                                    {15 * S, 5 * S},
                                                                    {20 * S, 5 * S},
                                                                    {25 * S, 5 * S},
                                                                    {30 * S, 2 * S}}));
    // V7 starts at 30 s and keeps only 2 s of its 5 s, so its source duration shrinks together
    // with its target duration.
    EXPECT_EQ(segment(doc, 0, 6).int_at("source_timerange", "duration"), 2 * S);
    EXPECT_EQ(test::target_times(doc.array_at("tracks")[1]), (Times{{10 * S, 2 * S}, {30 * S, 2 * S}}));
    EXPECT_TRUE(segment(doc, 1, 1).at("source_timerange").is_null());
    EXPECT_EQ(segment(doc, 2, 0).object_at("video_algorithm").int_at("time_range", "duration"), S);
    EXPECT_EQ(doc.array_at("tracks")[2].array_at("segments").size(), 1u);
    // Nothing else changed: the text and the music stay, untouched clips too.
    Value expected = before;
    expected.set("duration", 40 * S);
    segment(expected, 0, 6).object_at("target_timerange").set("duration", 2 * S);
    segment(expected, 0, 6).object_at("source_timerange").set("duration", 2 * S);
    // Each erase at index 7 shifts the later clips down, so three erases remove V8, V9 and V10.
    for (int s = 0; s < 3; ++s) expected.array_at("tracks")[0].array_at("segments").erase(7);
    segment(expected, 1, 1).object_at("target_timerange").set("duration", 2 * S);
    segment(expected, 2, 0).object_at("target_timerange").set("duration", S);
    segment(expected, 2, 0).object_at("source_timerange").set("duration", S);
    segment(expected, 2, 0).object_at("video_algorithm").object_at("time_range").set("duration", S);
    // Index 1 of the sticker track is K2, the clip that starts after the music.
    expected.array_at("tracks")[2].array_at("segments").erase(1);
    // An empty list of differences means that only the edits listed above happened.
    EXPECT_EQ(test::differences(expected, doc), std::vector<std::string>{});
}

// The video lasts 60 s and the music 40 s, so the speed factor is 60 / 40 = 1.5.
TEST(SyncAudioVideo, SpeedUpCompressesTheVideoTracks) {
    Value doc =
        document({track("video", {clip("V1", 0, 30 * S), clip("V2", 30 * S, 10 * S), clip("V3", 40 * S, 20 * S)}),
                  track("audio", {clip("A1", 0, 40 * S)})});
    // Without a speed member, V3 shows whether sync appends speed at the end instead of replacing
    // a value in place.
    segment(doc, 0, 2).erase("speed");
    const Value before = doc;
    test::LogLines log;

    ASSERT_TRUE(operations::sync(doc, operations::select_sync_mode("Tăng tốc Video/ảnh dài hơn âm thanh"), log.func()));

    EXPECT_THAT(log.lines, ElementsAre("-> Đã tăng tốc video tỉ lệ x1.50 để khớp nhạc."));
    // Each start and duration is divided by 1.5 and truncated: 10 s becomes 6,666,666 µs, the 40 s
    // start becomes 26,666,666, and 20 s becomes 13,333,333.
    EXPECT_EQ(test::target_times(doc.array_at("tracks")[0]),
              (Times{{0, 20 * S}, {20 * S, 6666666}, {26666666, 13333333}}));
    for (std::size_t s = 0; s < 3; ++s) {
        // The speed is checked as stored as a real number, not only as comparing equal to 1.5.
        EXPECT_TRUE(segment(doc, 0, s).at("speed").is_real());
        EXPECT_DOUBLE_EQ(segment(doc, 0, s).number_at("speed"), 1.5);
        // The source ranges stay as they were; only the target ranges shrink, and the speed makes
        // up the difference.
        EXPECT_EQ(segment(doc, 0, s).object_at("source_timerange"),
                  before.array_at("tracks")[0].array_at("segments")[s].object_at("source_timerange"));
    }
    EXPECT_EQ(segment(doc, 0, 2).members().back().name(), "speed");  // added at the end
    EXPECT_EQ(doc.array_at("tracks")[1], before.array_at("tracks")[1]);
    // The duration follows the end of the music, which is also where the compressed video now
    // ends.
    EXPECT_EQ(doc.int_at("duration"), 40 * S);
}

TEST(SyncAudioVideo, HandOversAndNothingToDo) {
    struct Case {
        const char* name;
        const char* mode;
        std::int64_t video_end, audio_end;
        bool modified;
        std::vector<std::string> lines;
    };
    // Cut and speed-up hand over to video looping whenever the video does not end after the music,
    // and they log the hand-over line first; with equal ends, the loop step then finds nothing to
    // do.
    const Case cases[] = {
        {"cut, video shorter",
         "Cắt Video",
         10 * S,
         20 * S,
         true,
         {"Video ngắn hơn nhạc -> Tự động chuyển sang Loop Video.", "-> Đã lặp lại Video cho khớp nhạc."}},
        {"cut, equal ends",
         "Cắt Video",
         20 * S,
         20 * S,
         false,
         {"Video ngắn hơn nhạc -> Tự động chuyển sang Loop Video.", "Video đã đủ dài, không cần lặp."}},
        {"speed-up, video shorter",
         "Tăng tốc",
         10 * S,
         20 * S,
         true,
         {"Video ngắn hơn nhạc (Không thể tăng tốc) -> Tự động chuyển sang Loop Video.",
          "-> Đã lặp lại Video cho khớp nhạc."}},
        {"loop audio, music long enough",
         "Loop Audio",
         10 * S,
         20 * S,
         false,
         {"Âm thanh đã dài hơn video, không cần Loop."}},
        {"loop video, video long enough", "Loop Video", 30 * S, 20 * S, false, {"Video đã đủ dài, không cần lặp."}},
        {"no mode in the text", "Loop", 10 * S, 20 * S, false, {}},
    };
    for (const Case& c : cases) {
        Value doc =
            document({track("video", {clip("V1", 0, c.video_end)}), track("audio", {clip("A1", 0, c.audio_end)})});
        const Value before = doc;
        test::LogLines log;
        EXPECT_EQ(operations::sync(doc, operations::select_sync_mode(c.mode), log.func()), c.modified) << c.name;
        EXPECT_EQ(log.lines, c.lines) << c.name;
        // The document is compared unchanged only when sync reports no change and logs at most one
        // line, which leaves out the equal-ends hand-over case.
        if (!c.modified && c.lines.size() < 2) {
            EXPECT_EQ(doc, before) << c.name;
        }
    }
    // Music that ends at 0, or no audio track at all: the project cannot be
    // synced, whatever the mode, and nothing changes.
    for (Value silent : {document({track("video", {clip("V1", 0, 5 * S)}), track("audio", {clip("A1", 0, 0)})}),
                         document({track("video", {clip("V1", 0, 5 * S)})})}) {
        // Even the unmatched text "xyz" throws here, so the missing or zero-length music is
        // detected before any mode is dispatched, and before anything is logged.
        for (const char* mode : {"Cắt Video", "Loop Audio", "xyz"}) {
            const Value before = silent;
            test::LogLines log;
            try {
                operations::sync(silent, operations::select_sync_mode(mode), log.func());
                ADD_FAILURE() << mode << ": no skip";
            } catch (const CannotDo& e) {
                // line() carries the log text and reason() a shorter phrase for the same failure.
                EXPECT_EQ(e.line(), "Lỗi: Không tìm thấy âm thanh để làm chuẩn!");
                EXPECT_EQ(e.reason(), "không có âm thanh để làm chuẩn");
            }
            EXPECT_TRUE(log.lines.empty());
            EXPECT_EQ(silent, before);
        }
    }
}

TEST(SyncAudioVideo, LoopAudioFillsToTheVideoEnd) {
    // Every audio track starts its copies at the common audio end (30 s),
    // also the one that ended earlier; ids derive from the template's.
    Value doc = document({track("video", {clip("V1", 0, 75 * S)}), track("audio", {clip("X", 0, 30 * S, 7 * S)}),
                          track("audio", {clip("Y", 0, 10 * S)}, 1)});
    const Value before = doc;
    test::LogLines log;

    ASSERT_TRUE(operations::sync(doc, operations::select_sync_mode("Loop Audio"), log.func()));

    EXPECT_THAT(log.lines, ElementsAre("-> Đã lặp lại Audio phủ kín Timeline video."));
    EXPECT_EQ(doc.int_at("duration"), 75 * S);
    const Value& music = doc.array_at("tracks")[1];
    // X covers 0 to 30 s of a source that starts at 7 s; copies are placed at 30 s and 60 s, and
    // the last one is cut to 15 s so the track ends at the 75 s video end.
    EXPECT_EQ(test::target_times(music), (Times{{0, 30 * S}, {30 * S, 30 * S}, {60 * S, 15 * S}}));
    // A copy's id is the template id, then "_loop_", then the copy's start in microseconds.
    EXPECT_EQ(music.array_at("segments")[1].string_at("id"), "X_loop_30000000");
    EXPECT_EQ(music.array_at("segments")[2].string_at("id"), "X_loop_60000000");
    // The shortened copy keeps the template's source range and references.
    EXPECT_EQ(music.array_at("segments")[2].object_at("source_timerange"), test::time_range(7 * S, 30 * S));
    EXPECT_EQ(music.array_at("segments")[2].array_at("extra_material_refs").size(), 1u);
    const Value& second = doc.array_at("tracks")[2];
    // Y ends at 10 s, but its copies start at 30 s, the common audio end, leaving a gap from 10 to
    // 30 s; 10 s copies then fill up to 75 s, ending with a 5 s piece.
    EXPECT_EQ(
        test::target_times(second),
        (Times{{0, 10 * S}, {30 * S, 10 * S}, {40 * S, 10 * S}, {50 * S, 10 * S}, {60 * S, 10 * S}, {70 * S, 5 * S}}));
    EXPECT_EQ(doc.array_at("tracks")[0], before.array_at("tracks")[0]);
}

TEST(SyncAudioVideo, LoopVideoFillsToTheMusicEnd) {
    Value doc = document({track("video", {clip("V1", 0, 4 * S), clip("V2", 4 * S, 6 * S)}),
                          track("video", {clip("O1", 0, 2 * S)}, 2), track("audio", {clip("A1", 0, 25 * S)})});
    test::LogLines log;

    ASSERT_TRUE(operations::sync(doc, operations::select_sync_mode("Auto Loop Video(nếu video ngắn hơn)"), log.func()));

    EXPECT_THAT(log.lines, ElementsAre("-> Đã lặp lại Video cho khớp nhạc."));
    EXPECT_EQ(doc.int_at("duration"), 25 * S);
    const Value& main = doc.array_at("tracks")[0];
    // The 4 s and 6 s pattern repeats from 10 s (10 to 14 s, 14 to 20 s, 20 to 24 s), and the copy
    // at 24 s is cut to 1 s at the 25 s music end.
    EXPECT_EQ(test::target_times(main),
              (Times{{0, 4 * S}, {4 * S, 6 * S}, {10 * S, 4 * S}, {14 * S, 6 * S}, {20 * S, 4 * S}, {24 * S, S}}));
    // The last copy plays one sixth of its template's source.
    EXPECT_EQ(main.array_at("segments")[5].int_at("source_timerange", "duration"), S);
    // A copy that is not shortened keeps the full 4 s source of its template.
    EXPECT_EQ(main.array_at("segments")[4].int_at("source_timerange", "duration"), 4 * S);
    std::set<std::string> ids;
    for (const Value& s : main.array_at("segments").items()) ids.insert(std::string(s.string_at("id")));
    // Unlike the audio copies, video copies get fresh 36-character ids and empty
    // extra_material_refs, so all six ids differ.
    EXPECT_EQ(ids.size(), 6u);
    for (std::size_t s = 2; s < 6; ++s) {
        EXPECT_EQ(main.array_at("segments")[s].string_at("id").size(), 36u);
        EXPECT_TRUE(main.array_at("segments")[s].array_at("extra_material_refs").empty());
    }
    // The overlay is looped as well, from the common video end (10 s).
    EXPECT_EQ(test::target_times(doc.array_at("tracks")[1]).at(1),
              (std::pair<std::int64_t, std::int64_t>{10 * S, 2 * S}));

    // Music without any video clip: the line and the duration, but no change.
    Value no_video = document({track("video", {}), track("audio", {clip("A1", 0, 25 * S)})});
    test::LogLines quiet;
    // With no video clip there is nothing to copy, so sync returns false, but it still logs the
    // loop line and sets the duration to the music end.
    EXPECT_FALSE(operations::sync(no_video, operations::select_sync_mode("Loop Video"), quiet.func()));
    EXPECT_THAT(quiet.lines, ElementsAre("-> Đã lặp lại Video cho khớp nhạc."));
    EXPECT_EQ(no_video.int_at("duration"), 25 * S);
}

// Clips that all last 0 would never reach the end: that track is passed
// over with a line and the others are still looped.
TEST(SyncAudioVideo, LoopsOfZeroLengthClipsEnd) {
    struct Case {
        const char* mode;
        Value doc;
        std::size_t skipped_track;
        std::string skip_line;
        std::size_t looped_track;
    };
    std::vector<Case> cases;
    // Track 0 is an overlay (flag 2) whose two clips last 0; the skip line numbers tracks from 1,
    // so it says "thứ 1".
    cases.push_back({"Loop Video",
                     document({track("video", {clip("Z1", 3 * S, 0), clip("Z2", 3 * S, 0)}, 2),
                               track("video", {clip("V1", 0, 4 * S)}), track("audio", {clip("A1", 0, 10 * S)})}),
                     0, "-> Bỏ qua track video thứ 1: các đoạn đều dài 0 giây hoặc âm, không thể lặp.", 1});
    // A clip of negative length (-S) counts the same as one of length 0, so the whole third track
    // is passed over.
    cases.push_back({"Loop Audio",
                     document({track("video", {clip("V1", 0, 20 * S)}), track("audio", {clip("A1", 0, 5 * S)}),
                               track("audio", {clip("Z1", 5 * S, 0), clip("Z2", 5 * S, -S)})}),
                     2, "-> Bỏ qua track audio thứ 3: các đoạn đều dài 0 giây hoặc âm, không thể lặp.", 1});
    for (Case& c : cases) {
        const Value before = c.doc;
        test::LogLines log;
        EXPECT_TRUE(operations::sync(c.doc, operations::select_sync_mode(c.mode), log.func())) << c.mode;
        // The skip line comes first, followed by the completion line of the tracks that were
        // looped.
        ASSERT_EQ(log.lines.size(), 2u) << c.mode;
        EXPECT_EQ(log.lines[0], c.skip_line);
        EXPECT_EQ(c.doc.array_at("tracks")[c.skipped_track], before.array_at("tracks")[c.skipped_track]);
        EXPECT_GT(c.doc.array_at("tracks")[c.looped_track].array_at("segments").size(),
                  before.array_at("tracks")[c.looped_track].array_at("segments").size());
    }
}

TEST(SyncAudioVideo, BrokenDocumentsAreErrors) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
    struct Case {
        const char* name;
        const char* mode;
        Value doc;
        const char* message_part;
    };
    std::vector<Case> cases;
    // A 1 µs clip would need ten million copies to fill 10 s.
    cases.push_back({"endless copies", "Loop Video",
                     document({track("video", {clip("V1", 0, 1)}), track("audio", {clip("A1", 0, 10 * S)})}),
                     "more than 1000000 copies"});
    // 600,000 copies on each of two tracks: too many together; nothing is copied.
    cases.push_back({"endless copies over two tracks", "Loop Video",
                     document({track("video", {clip("V1", 0, 1)}), track("video", {clip("O1", 0, 1)}, 2),
                               track("audio", {clip("A1", 0, 600001)})}),
                     "more than 1000000 copies"});
    Value text_source = document({track("video", row("V", 2, 5 * S)), track("audio", {clip("A1", 0, 6 * S)})});
    segment(text_source, 0, 1).set("source_timerange", "5s");
    // Cutting at 6 s trims V2 (5 to 10 s) to 1 s and reaches its source range, which here is text
    // rather than an object.
    cases.push_back({"source range of the wrong kind", "Cắt", std::move(text_source),
                     "tracks[0].segments[1]: member 'source_timerange' is text, expected an object"});
    Value untimed = document({track("video", row("V", 2, 5 * S)), track("audio", {clip("A1", 0, 30 * S)})});
    segment(untimed, 0, 0).erase("target_timerange");
    // Looping reads the target range of every template clip, so a missing one is reported with its
    // path.
    cases.push_back({"loop over a clip without target range", "Loop Video", std::move(untimed),
                     "tracks[0].segments[0]: member 'target_timerange' missing"});
    Value fast = document({track("video", row("V", 2, 5 * S)), track("audio", {clip("A1", 0, 6 * S)})});
    segment(fast, 0, 0).set("speed", "fast");
    // Ten seconds of video against 6 s of music selects speed-up, which has to read V1's speed as
    // a number.
    cases.push_back({"speed that is no number", "Tăng tốc", std::move(fast), "member 'speed'"});
    for (Case& c : cases) {
        const Value before = c.doc;
        test::LogLines log;
        try {
            operations::sync(c.doc, operations::select_sync_mode(c.mode), log.func());
            ADD_FAILURE() << c.name << ": no error";
        } catch (const json::DocumentError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message_part)) << c.name;
        }
        // Only the copy-limit cases must leave the document unchanged; the other errors may be
        // raised after some edits.
        if (std::string(c.name).starts_with("endless")) {
            EXPECT_EQ(c.doc, before) << c.name;
        }
    }
}

}  // namespace
}  // namespace splicora
