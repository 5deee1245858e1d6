/*
 * Tests timeline::reset_segment and the operations random_cut, split, shuffle and mute on small
 * documents built here. clip makes a segment whose placement, keyframes, uniform_scale and refs
 * are all non-default, so expect_reset can tell that an operation restored them. track and
 * document wrap segments with a type and flag and set the document duration to 1, so a test can
 * see whether an operation recomputes it. pieces reads the four range numbers of each segment for
 * arithmetic checks. Random tests seed seed_random_engine first and then check bounds rather than
 * exact draws.
 */
#include "operations/mute.h"
#include "operations/random_cut.h"
#include "operations/shuffle.h"
#include "operations/split.h"
#include "base/random.h"
#include "document/timeline.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace splicora {
namespace {

using json::parse;
using json::Value;

// One second in the document's time units: the test names and their comments count 5 * S as five
// seconds.
constexpr std::int64_t S = 1000000;

// A segment with both ranges, a placement, keyframes and references.
Value clip(std::int64_t target_start, std::int64_t duration, const std::string& id = "C",
           std::int64_t source_start = 0) {
    // Source and target ranges get the same duration, and source_start is set on its own. speed
    // 2.0 and volume 1.0 let tests check members that an operation must leave alone or must set.
    Value seg = parse(R"({"id":"","material_id":"M","source_timerange":{"duration":0,"start":0},
        "target_timerange":{"duration":0,"start":0},"speed":2.0,"volume":1.0,
        "clip":{"alpha":0.5,"flip":{"horizontal":true},"rotation":9.0,"scale":{"x":2.0,"y":2.0},"transform":{"x":0.3,"y":0.1}},
        "common_keyframes":[{"id":"K"}],"uniform_scale":{"on":false,"value":3.0},"extra_material_refs":["SPEED","TR"]})");
    seg.set("id", id);
    seg.object_at("source_timerange").set("start", source_start);
    seg.object_at("source_timerange").set("duration", duration);
    seg.object_at("target_timerange").set("start", target_start);
    seg.object_at("target_timerange").set("duration", duration);
    return seg;
}

Value track(const char* type, std::vector<Value> segments, int flag = 0) {
    Value t = Value::object();
    t.set("type", type);
    t.set("flag", flag);
    Value segs = Value::array();
    for (Value& s : segments) segs.push_back(std::move(s));
    t.set("segments", std::move(segs));
    return t;
}

Value document(std::vector<Value> tracks) {
    Value doc = Value::object();
    Value t = Value::array();
    for (Value& x : tracks) t.push_back(std::move(x));
    doc.set("tracks", std::move(t));
    doc.set("duration", 1);
    return doc;
}

// The reset state: alpha 1, rotation 0, scale 1 and transform 0, with flip kept as it was.
// Keyframes and refs are emptied and uniform_scale is turned on with value 1.
void expect_reset(const Value& seg) {
    EXPECT_EQ(json::to_text(seg.at("clip")),
              json::to_text(parse(R"({"alpha":1.0,"flip":{"horizontal":true},"rotation":0.0,"scale":{"x":1.0,"y":1.0},"transform":{"x":0.0,"y":0.0}})")));
    EXPECT_TRUE(seg.array_at("common_keyframes").empty());
    EXPECT_EQ(json::to_text(seg.at("uniform_scale")), json::to_text(parse(R"({"on":true,"value":1.0})")));
    EXPECT_TRUE(seg.array_at("extra_material_refs").empty());
}

struct Piece {
    std::int64_t source_start, source_duration, target_start, target_duration;
};

std::vector<Piece> pieces(const Value& track_value) {
    std::vector<Piece> out;
    for (const Value& s : track_value.array_at("segments").items()) {
        out.push_back({s.int_at("source_timerange", "start"), s.int_at("source_timerange", "duration"),
                       s.int_at("target_timerange", "start"), s.int_at("target_timerange", "duration")});
    }
    return out;
}

TEST(SanitizeSegment, AddsMissingMembersAtTheEndInOrderAndNeverAddsOptionalOnes) {
    Value bare = parse(R"({"id":"X"})");
    timeline::reset_segment(bare);
    // A bare segment gets "clip" and "common_keyframes" appended after its own members, with clip
    // members in the order scale, transform, rotation, alpha. flip, uniform_scale and
    // extra_material_refs are not added when absent.
    EXPECT_EQ(json::to_text(bare),
              json::to_text(parse(R"({"id":"X","clip":{"scale":{"x":1.0,"y":1.0},"transform":{"x":0.0,"y":0.0},"rotation":0.0,"alpha":1.0},"common_keyframes":[]})")));
    Value full = clip(0, S);
    timeline::reset_segment(full);
    expect_reset(full);
    Value bad = parse(R"({"clip":[]})");
    // A "clip" that is not an object is a document error rather than being overwritten.
    EXPECT_THROW(timeline::reset_segment(bad), json::DocumentError);
}

TEST(RandomCut, KeepsFiveToSevenSecondsThenDropsTheDrawnStretches) {
    seed_random_engine(42);
    test::LogLines log;
    Value doc = document({track("video", {clip(0, 60 * S, "A", 10 * S)}), track("audio", {clip(0, 200 * S)})});
    // With these options the gap checks below expect exactly two dropped stretches of 5 to 7
    // seconds between kept pieces.
    ASSERT_TRUE(operations::random_cut(doc, {2, 2}, log.func()));
    const auto cut = pieces(doc.array_at("tracks")[0]);
    // Only pieces before the last are bounded to 5 to 7 seconds; the last takes whatever source
    // remains.
    ASSERT_GE(cut.size(), 2u);
    std::int64_t position = 0;
    std::set<std::string> ids;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        const Value& seg = doc.array_at("tracks")[0].array_at("segments")[i];
        expect_reset(seg);
        EXPECT_EQ(seg.at("speed").as_real(), 2.0);  // members not named pass through
        ids.insert(std::string(seg.string_at("id")));
        EXPECT_EQ(cut[i].target_start, position);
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
    // Each piece gets its own id, so the set is as large as the piece count.
    EXPECT_EQ(ids.size(), cut.size());
    // Cutting begins at the clip's own source start of 10 * S, not at 0.
    EXPECT_EQ(cut.front().source_start, 10 * S);
    EXPECT_EQ(log.lines, std::vector<std::string>{"-> Đã cắt random và làm sạch " + std::to_string(cut.size()) + " đoạn."});
    EXPECT_EQ(doc.int_at("duration"), 200 * S);  // the audio ends last
}

TEST(RandomCut, WithoutDropsThePiecesCoverTheWholeSource) {
    seed_random_engine(7);
    test::LogLines log;
    // Clip B sits at target 0 but is listed second. Pieces are laid out in list order, so B's
    // piece comes last.
    Value doc = document({track("video", {clip(3 * S, 31 * S, "A"), clip(0, 3 * S, "B")})});
    ASSERT_TRUE(operations::random_cut(doc, {0, 0}, log.func()));
    const auto cut = pieces(doc.array_at("tracks")[0]);
    std::int64_t source = 0, position = 0;
    // The last piece is left out of the loop and checked on its own below.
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
    // The document duration is recomputed as the end of the last piece.
    EXPECT_EQ(doc.int_at("duration"), position + 3 * S);
}

TEST(RandomCut, AClipWithoutSourceKeepsItsIdAndRangesButMoves) {
    test::LogLines log;
    // A segment with zero source duration but 4 * S on the timeline cannot be cut. It is kept
    // whole, moved to start 0 and still reset.
    Value empty = clip(50 * S, 0, "KEEP");
    empty.object_at("target_timerange").set("duration", 4 * S);
    Value doc = document({track("video", {std::move(empty)}), track("video", {clip(0, 4 * S, "O")}, 2)});
    const Value overlay_before = doc.array_at("tracks")[1];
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
    Value doc = document({track("video", {clip(0, 3 * S)}), track("video", {clip(0, 2 * S)})});
    // Two main tracks give two log lines, and the second track is packed from 0 on its own.
    ASSERT_TRUE(operations::random_cut(doc, {}, log.func()));
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(doc.array_at("tracks")[1].array_at("segments")[0].int_at("target_timerange", "start"), 0);

    // An empty main track, with only audio elsewhere, reports false and leaves the document as it
    // was.
    Value nothing = document({track("video", {}, 0), track("audio", {clip(0, S)})});
    const Value before = nothing;
    EXPECT_FALSE(operations::random_cut(nothing, {}, log.func()));
    EXPECT_EQ(nothing, before);

    Value reversed = document({track("video", {clip(0, 20 * S)})});
    // Bounds given in reverse order, 3 then 1, are rejected as InvalidInput.
    EXPECT_THROW(operations::random_cut(reversed, {3, 1}, log.func()), InvalidInput);

    Value missing = document({track("video", {parse(R"({"id":"X","target_timerange":{"start":0,"duration":5}})")})});
    try {
        operations::random_cut(missing, {}, log.func());
        FAIL() << "no error";
    } catch (const json::DocumentError& e) {
        EXPECT_STREQ(e.what(), "tracks[0].segments[0]: member 'source_timerange' missing");
    }
}

TEST(Split, PartsOfAtLeastFiveSecondsAddUpToTheClip) {
    struct Case {
        std::int64_t length;
        std::vector<std::int64_t> parts;
    };
    // The part count is length / 5 s rounded down, but at least 1. Each part gets length / count,
    // and the remainder goes to the last part. For 17000000: 3 parts of 5666666, with the last
    // getting 5666666 + 2 = 5666668. 4000 and 5000001 each stay one part.
    const Case cases[] = {
        {5000000, {5000000}},
        {5000001, {5000001}},
        {17000000, {5666666, 5666666, 5666668}},
        {10000000, {5000000, 5000000}},
        {4000, {4000}},
    };
    for (const Case& c : cases) {
        test::LogLines log;
        Value doc = document({track("video", {clip(7 * S, c.length, "A", 2 * S)})});
        ASSERT_TRUE(operations::split(doc, log.func()));
        const auto got = pieces(doc.array_at("tracks")[0]);
        ASSERT_EQ(got.size(), c.parts.size()) << c.length;
        std::int64_t at = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].target_duration, c.parts[i]);
            EXPECT_EQ(got[i].target_start, at);  // the gap before the clip is gone
            // Source starts run on from the clip's source start of 2 * S in step with the target
            // offsets.
            EXPECT_EQ(got[i].source_start, 2 * S + at);
            EXPECT_EQ(got[i].source_duration, c.parts[i]);
            at += c.parts[i];
        }
        // Even a single-part result gets a new id instead of keeping "A".
        EXPECT_NE(doc.array_at("tracks")[0].array_at("segments")[0].string_at("id"), "A");
        EXPECT_EQ(doc.int_at("duration"), 1);  // unchanged
        EXPECT_EQ(log.lines, std::vector<std::string>{"-> Đã băm nhỏ và RESET SẠCH SẼ " +
                                                      std::to_string(c.parts.size()) + " đoạn."});
    }
}

TEST(Shuffle, PacksTheSameClipsInSomeOrderAndNeedsTwo) {
    seed_random_engine(3);
    test::LogLines log;
    // The clips have gaps between them, so the check that they are packed from 0 tests repacking
    // as well as reordering.
    Value doc = document({track("video", {clip(0, 1 * S, "A"), clip(5 * S, 2 * S, "B"), clip(9 * S, 3 * S, "C")})});
    ASSERT_TRUE(operations::shuffle(doc, log.func()));
    std::set<std::string> ids;
    std::int64_t at = 0;
    for (const Value& seg : doc.array_at("tracks")[0].array_at("segments").items()) {
        ids.insert(std::string(seg.string_at("id")));
        EXPECT_EQ(seg.int_at("target_timerange", "start"), at);
        at += seg.int_at("target_timerange", "duration");
        EXPECT_EQ(seg.array_at("common_keyframes").size(), 1u);  // nothing else is reset
    }
    EXPECT_EQ(ids, (std::set<std::string>{"A", "B", "C"}));
    EXPECT_EQ(log.lines, std::vector<std::string>{"-> Đã xáo trộn ngẫu nhiên thứ tự 3 đoạn video."});

    Value single = document({track("video", {clip(4 * S, S)})});
    const Value before = single;
    // A single clip reports false and is not even repacked: it keeps its start of 4 * S.
    EXPECT_FALSE(operations::shuffle(single, log.func()));
    EXPECT_EQ(single, before);
}

TEST(Mute, MainVideoAndAudioTracksOnly) {
    test::LogLines log;
    Value doc = document({track("video", {clip(0, S), clip(S, S)}), track("video", {clip(0, S)}, 2),
                          track("audio", {clip(0, S)}), track("audio", {clip(0, S)}, 1), track("text", {clip(0, S)})});
    doc.array_at("tracks")[0].erase("flag");  // absent counts as main
    ASSERT_TRUE(operations::mute(doc, log.func()));
    // Reads the first segment of track t only, which is enough because every other track has just
    // one segment.
    const auto volume = [&](int t) { return doc.array_at("tracks")[t].array_at("segments")[0].at("volume"); };
    EXPECT_EQ(json::to_text(volume(0)), "0.0");
    EXPECT_EQ(json::to_text(volume(1)), "1.0");
    EXPECT_EQ(json::to_text(volume(2)), "0.0");
    EXPECT_EQ(json::to_text(volume(3)), "1.0");
    EXPECT_EQ(json::to_text(volume(4)), "1.0");
    EXPECT_EQ(log.lines, std::vector<std::string>{"-> Đã tắt âm thanh thành công cho 3 đoạn clip."});

    Value none = document({track("text", {clip(0, S)})});
    // A document with no video or audio track to mute reports false.
    EXPECT_FALSE(operations::mute(none, log.func()));
}

}  // namespace
}  // namespace splicora
