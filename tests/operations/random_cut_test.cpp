/*
 * Tests random_cut, which splits each clip on the main video tracks into pieces and packs them
 * from 0 on their track. Pieces are 5 to 7 s of source, drawn stretches between them are left out,
 * and each piece gets its own id and reset members while members not named pass through. Overlays
 * and other tracks stay as they were. A missing video, a reversed range or a clip without
 * source_timerange stops the cut with CannotDo, InvalidInput or json::DocumentError.
 */
#include "base/texts.h"
#include "operations/random_cut.h"
#include "base/random.h"
#include "document/timeline.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/draft_builder.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace splicora {
namespace {

using json::parse;
using json::Value;
using test::document;
using test::expect_reset;
using test::pieces;
using test::placed_clip;
using test::track;

constexpr std::int64_t S = 1000000;

TEST(RandomCut, KeepsFiveToSevenSecondsThenDropsTheDrawnStretches) {
    // The checks below use ranges, so they hold whatever the seed draws.
    seed_random_engine(42);
    test::LogLines log;
    Value doc =
        document({track("video", {placed_clip(0, 60 * S, "A", 10 * S)}), track("audio", {placed_clip(0, 200 * S)})});
    // The clip's source starts at 10 s, where the first piece must begin, and the 200 s audio is
    // not cut.
    ASSERT_TRUE(operations::random_cut(doc, {2, 2}, log.func()));
    const auto cut = pieces(doc.array_at("tracks")[0]);
    ASSERT_GE(cut.size(), 2u);
    std::int64_t position = 0;
    std::set<std::string> ids;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        const Value& seg = doc.array_at("tracks")[0].array_at("segments")[i];
        expect_reset(seg);
        EXPECT_EQ(seg.at("speed").as_real(), 2.0);  // members not named pass through
        ids.insert(std::string(seg.string_at("id")));
        EXPECT_EQ(cut[i].target_start, position);
        // A piece plays at its source length and is placed right after the one before it.
        EXPECT_EQ(cut[i].target_duration, cut[i].source_duration);
        if (i + 1 < cut.size()) {
            EXPECT_GE(cut[i].source_duration, 5 * S);
            EXPECT_LE(cut[i].source_duration, 7 * S);
            // Exactly two stretches of 5-7 s dropped before the next piece.
            const std::int64_t gap = cut[i + 1].source_start - (cut[i].source_start + cut[i].source_duration);
            EXPECT_GE(gap, 10 * S);
            EXPECT_LE(gap, 14 * S);
        }
        position += cut[i].target_duration;
    }
    EXPECT_EQ(ids.size(), cut.size());
    EXPECT_EQ(cut.front().source_start, 10 * S);
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"-> Đã cắt random và làm sạch " + std::to_string(cut.size()) + " đoạn."});
    EXPECT_EQ(doc.int_at("duration"), 200 * S);  // the audio ends last
}

TEST(RandomCut, WithoutDropsThePiecesCoverTheWholeSource) {
    seed_random_engine(7);
    test::LogLines log;
    // A, listed first, is cut from source 0 to 31 s. B, listed second though placed at 0, gives
    // the last piece with its whole 3 s.
    Value doc = document({track("video", {placed_clip(3 * S, 31 * S, "A"), placed_clip(0, 3 * S, "B")})});
    ASSERT_TRUE(operations::random_cut(doc, {0, 0}, log.func()));
    const auto cut = pieces(doc.array_at("tracks")[0]);
    std::int64_t source = 0, position = 0;
    for (std::size_t i = 0; i + 1 < cut.size(); ++i) {
        EXPECT_EQ(cut[i].source_start, source);
        EXPECT_EQ(cut[i].target_start, position);
        source += cut[i].source_duration;
        position += cut[i].target_duration;
        if (source == 31 * S) source = 0;  // the next clip starts
    }
    // The 3-second clip is one piece of its own, whatever its length was.
    EXPECT_EQ(cut.back().source_duration, 3 * S);
    EXPECT_EQ(cut.back().target_start, position);
    EXPECT_EQ(doc.int_at("duration"), position + 3 * S);
}

TEST(RandomCut, AClipWithoutSourceKeepsItsIdAndRangesButMoves) {
    test::LogLines log;
    Value empty = placed_clip(50 * S, 0, "KEEP");
    empty.object_at("target_timerange").set("duration", 4 * S);
    Value doc = document({track("video", {std::move(empty)}), track("video", {placed_clip(0, 4 * S, "O")}, 2)});
    const Value overlay_before = doc.array_at("tracks")[1];
    // With empty options, the clip has no source to cut and stays one piece, moved from 50 s to 0
    // with its 4 s screen length.
    ASSERT_TRUE(operations::random_cut(doc, {}, log.func()));
    const Value& seg = doc.array_at("tracks")[0].array_at("segments")[0];
    EXPECT_EQ(seg.string_at("id"), "KEEP");
    EXPECT_EQ(seg.int_at("target_timerange", "start"), 0);
    EXPECT_EQ(seg.int_at("target_timerange", "duration"), 4 * S);
    EXPECT_EQ(seg.int_at("source_timerange", "duration"), 0);
    expect_reset(seg);
    EXPECT_EQ(doc.array_at("tracks")[1], overlay_before);  // overlays are not cut
}

TEST(RandomCut, EveryMainTrackIsCutOnItsOwnAndBadInputFails) {
    test::LogLines log;
    Value doc = document({track("video", {placed_clip(0, 3 * S)}), track("video", {placed_clip(0, 2 * S)})});
    ASSERT_TRUE(operations::random_cut(doc, {}, log.func()));
    // One log line per main video track cut, and the second track's clip also starts at 0.
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(doc.array_at("tracks")[1].array_at("segments")[0].int_at("target_timerange", "start"), 0);

    // No video to cut: the project is skipped with its reason, unchanged.
    Value nothing = document({track("video", {}, 0), track("audio", {placed_clip(0, S)})});
    const Value before = nothing;
    try {
        operations::random_cut(nothing, {}, log.func());
        ADD_FAILURE() << "no skip";
    } catch (const CannotDo& e) {
        EXPECT_EQ(e.line(), "Không tìm thấy Video để cắt.");
        EXPECT_EQ(e.reason(), "không có video để cắt");
    }
    EXPECT_EQ(nothing, before);

    Value reversed = document({track("video", {placed_clip(0, 20 * S)})});
    // A lower bound above the upper one is refused.
    EXPECT_THROW(operations::random_cut(reversed, {3, 1}, log.func()), InvalidInput);

    Value missing = document({track("video", {parse(R"({"id":"X","target_timerange":{"start":0,"duration":5}})")})});
    try {
        operations::random_cut(missing, {}, log.func());
        FAIL() << "no error";
    } catch (const json::DocumentError& e) {
        // The message names the segment's path and the missing member.
        EXPECT_STREQ(e.what(), "tracks[0].segments[0]: thiếu mục 'source_timerange'");
    }
}

}  // namespace
}  // namespace splicora
