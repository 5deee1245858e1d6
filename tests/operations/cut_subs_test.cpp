#include "base/texts.h"
#include "operations/cut_subs.h"
#include "document/check.h"

#include "support/draft_builder.h"
#include "base/random.h"
#include "json/error.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include <random>
#include <set>

namespace splicora {
namespace {

using json::Value;
using test::clip;
using test::document;
using test::text_clip;
using test::Times;
using test::track;

constexpr std::int64_t S = 1000000;

struct Span {
    std::int64_t start, duration;
};

Value texts_track(const std::vector<Span>& spans, int flag = 0) {
    std::vector<Value> segs;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        segs.push_back(text_clip("T" + std::to_string(i), spans[i].start, spans[i].duration));
    }
    return track("text", std::move(segs), flag);
}

Value clips_track(const std::vector<Span>& spans, int flag = 0, std::int64_t source_base = 100 * S) {
    std::vector<Value> segs;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        segs.push_back(clip("V" + std::to_string(flag) + "-" + std::to_string(i), spans[i].start, spans[i].duration,
                            source_base + spans[i].start));
    }
    return track("video", std::move(segs), flag);
}

struct CutCase {
    const char* name;
    const char* mode;
    std::vector<Span> clips;
    std::vector<std::vector<Span>> texts;  // one list per text track
    Times pieces;                          // target (start, duration); empty: no change
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class CutCases : public ::testing::TestWithParam<CutCase> {};

// Pieces keep everything of their clip but the id, the two ranges and the
// extra material references; their source follows their place on the
// timeline (clips are built with source start = 100 s + target start).
TEST_P(CutCases, PiecesFollowTheSubtitles) {
    const CutCase& c = GetParam();
    std::vector<Value> tracks{clips_track(c.clips)};
    for (const auto& t : c.texts) tracks.push_back(texts_track(t));
    Value doc = document(std::move(tracks));
    const Value before = doc;
    test::LogLines log;

    const bool modified = operations::cut_subs(doc, c.mode, log.func());

    ASSERT_EQ(modified, !c.pieces.empty());
    if (!modified) {
        EXPECT_EQ(doc, before);
        return;
    }
    const Value& cut = doc.array_at("tracks")[0];
    EXPECT_EQ(test::target_times(cut), c.pieces);
    std::set<std::string> ids;
    for (const Value& piece : cut.array_at("segments").items()) {
        const std::int64_t start = piece.int_at("target_timerange", "start");
        EXPECT_EQ(piece.int_at("source_timerange", "start"), 100 * S + start);
        EXPECT_EQ(piece.int_at("source_timerange", "duration"), piece.int_at("target_timerange", "duration"));
        EXPECT_TRUE(piece.array_at("extra_material_refs").empty());
        ids.insert(std::string(piece.string_at("id")));
        // Everything else as in the clip it comes from.
        Value stripped = piece;
        const std::string material(piece.string_at("material_id"));
        const Value* original = nullptr;
        for (const Value& o : before.array_at("tracks")[0].array_at("segments").items()) {
            if (o.string_at("material_id") == material) original = &o;
        }
        ASSERT_NE(original, nullptr);
        Value expected = *original;
        for (Value* v : {&stripped, &expected}) {
            v->erase("id");
            v->erase("source_timerange");
            v->erase("target_timerange");
            v->erase("extra_material_refs");
        }
        EXPECT_EQ(stripped, expected);
    }
    for (const Value& o : before.array_at("tracks")[0].array_at("segments").items()) {
        EXPECT_EQ(ids.count(std::string(o.string_at("id"))), 0u) << "a piece kept its clip's id";
    }
    EXPECT_EQ(ids.size(), c.pieces.size());
    // Only the cut track changed.
    Value rest_before = before, rest_after = doc;
    rest_before.array_at("tracks")[0].erase("segments");
    rest_after.array_at("tracks")[0].erase("segments");
    EXPECT_EQ(test::differences(rest_before, rest_after), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    CutAlongSubtitles, CutCases,
    ::testing::Values(
        CutCase{"normal_cuts_at_every_boundary",
                "normal",
                {{0, 10 * S}},
                {{{2 * S, 2 * S}, {4 * S, 3 * S}}},
                {{0, 2 * S}, {2 * S, 2 * S}, {4 * S, 3 * S}, {7 * S, 3 * S}}},
        CutCase{"merge_keeps_what_lies_under_text",
                "merge",
                {{0, 10 * S}},
                {{{2 * S, 2 * S}, {4 * S, 3 * S}}},
                {{2 * S, 2 * S}, {4 * S, 3 * S}}},
        CutCase{"normal_boundary_on_the_clip_edges_is_no_cut",
                "normal",
                {{3 * S, 2 * S}},
                {{{3 * S, 2 * S}}},
                {{3 * S, 2 * S}}},
        CutCase{"merge_exact_match_is_one_piece", "merge", {{3 * S, 2 * S}}, {{{3 * S, 2 * S}}}, {{3 * S, 2 * S}}},
        CutCase{"merge_overlap_of_99999_makes_nothing", "merge", {{0, 10 * S}}, {{{10 * S - 99999, 5 * S}}}, {}},
        CutCase{"merge_overlap_of_100000_makes_a_piece",
                "merge",
                {{0, 10 * S}},
                {{{10 * S - 100000, 5 * S}}},
                {{10 * S - 100000, 100000}}},
        CutCase{"merge_text_over_a_join_cuts_both_clips",
                "merge",
                {{0, 5 * S}, {5 * S, 5 * S}},
                {{{4 * S, 2 * S}}},
                {{4 * S, S}, {5 * S, S}}},
        CutCase{"normal_zero_length_text_cuts", "normal", {{0, 10 * S}}, {{{5 * S, 0}}}, {{0, 5 * S}, {5 * S, 5 * S}}},
        CutCase{"merge_zero_length_text_adds_nothing", "merge", {{0, 10 * S}}, {{{5 * S, 0}}}, {}},
        // A title over a subtitle: the stretch under them is cut at every
        // end of theirs, and no two pieces overlap.
        CutCase{"merge_overlapping_texts_cut_their_stretch_apart",
                "merge",
                {{0, 10 * S}},
                {{{1 * S, 3 * S}}, {{2 * S, 1 * S}}},
                {{1 * S, 1 * S}, {2 * S, 1 * S}, {3 * S, 1 * S}}},
        CutCase{"merge_follows_the_texts_in_start_order",
                "merge",
                {{5 * S, 5 * S}, {0, 5 * S}},
                {{{6 * S, 2 * S}, {1 * S, 1 * S}}},
                {{1 * S, 1 * S}, {6 * S, 2 * S}}},
        CutCase{"normal_zero_length_clip_is_one_piece", "normal", {{3 * S, 0}}, {{{2 * S, 2 * S}}}, {{3 * S, 0}}},
        CutCase{"other_mode_text_cuts_nothing", "Merge", {{0, 10 * S}}, {{{2 * S, 2 * S}}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CutAlongSubtitles, LogLinesAndTheChosenTrack) {
    // The first video track in list order that yields pieces is cut, main
    // track or overlay; an empty one is passed over.
    Value doc = document({track("video", {}, 0), clips_track({{0, 10 * S}}, 2), clips_track({{0, 10 * S}}, 0),
                          texts_track({{2 * S, 2 * S}, {4 * S, 3 * S}})});
    const Value before = doc;
    test::LogLines log;
    ASSERT_TRUE(operations::cut_subs(doc, "normal", log.func()));
    EXPECT_THAT(log.lines, ::testing::ElementsAre("Tìm thấy 2 sub. Chế độ: Cắt Bình Thường (Giữ All)",
                                                  "✅ Đã xử lý track video. Số đoạn mới: 4"));
    EXPECT_EQ(doc.array_at("tracks")[1].array_at("segments").size(), 4u);
    EXPECT_EQ(doc.array_at("tracks")[2], before.array_at("tracks")[2]);

    // Merge: the overlay has no overlap of 0.1 s with the text, so the main track is cut.
    Value merge_doc =
        document({clips_track({{20 * S, 5 * S}}, 2), clips_track({{0, 10 * S}}, 0), texts_track({{2 * S, 2 * S}})});
    const Value merge_before = merge_doc;
    test::LogLines merge_log;
    ASSERT_TRUE(operations::cut_subs(merge_doc, "merge", merge_log.func()));
    EXPECT_EQ(merge_log.lines.front(), "Tìm thấy 1 sub. Chế độ: Cắt Gộp (Xóa Thừa)");
    EXPECT_EQ(merge_doc.array_at("tracks")[0], merge_before.array_at("tracks")[0]);
    EXPECT_EQ(test::target_times(merge_doc.array_at("tracks")[1]), (Times{{2 * S, 2 * S}}));
}

TEST(CutAlongSubtitles, NothingToCutAlong) {
    // No text track, or text clips without a time range: the project cannot
    // be cut, and nothing changes.
    Value no_text = document({clips_track({{0, 10 * S}})});
    Value untimed_text = document({clips_track({{0, 10 * S}}), texts_track({{S, S}})});
    untimed_text.array_at("tracks")[1].array_at("segments")[0].erase("target_timerange");
    for (Value* doc : {&no_text, &untimed_text}) {
        const Value before = *doc;
        test::LogLines log;
        try {
            operations::cut_subs(*doc, "normal", log.func());
            ADD_FAILURE() << "no skip";
        } catch (const CannotDo& e) {
            EXPECT_EQ(e.line(), "⚠️ Không tìm thấy phụ đề (Text) nào!");
            EXPECT_EQ(e.reason(), "không có phụ đề để cắt theo");
        }
        EXPECT_TRUE(log.lines.empty());
        EXPECT_EQ(*doc, before);
    }
    // A text clip that lasts over no video clip in merge: the header line only.
    Value apart = document({clips_track({{0, 10 * S}}), texts_track({{20 * S, S}})});
    test::LogLines log;
    EXPECT_FALSE(operations::cut_subs(apart, "merge", log.func()));
    EXPECT_EQ(log.lines.size(), 1u);
}

// Clips at another speed and clips joined under an overlapping transition:
// in both modes the pieces read what their clip read there (never past its
// material), keep its speed, and never overlap once the transition is gone.
TEST(CutAlongSubtitles, PiecesKeepTheClipsSpeedAndBringNoProblem) {
    struct Case {
        const char* mode;
        Times main;  // the cut track's pieces, target (start, duration)
    };
    const Case cases[] = {
        // A cut at 1, 3, 4, 8 and 9 s and ending where B begins; B at 16 and 20 s.
        {"normal", {{0, S}, {S, 2 * S}, {3 * S, S}, {4 * S, 4 * S}, {8 * S, S}, {9 * S, 2 * S},
                    {11 * S, 5 * S}, {16 * S, 4 * S}, {20 * S, S}, {25 * S, 5 * S}}},
        // Under the texts [1, 4) [3, 8) [4, 9) [16, 20): A's stretch cut at every end.
        {"merge", {{S, 2 * S}, {3 * S, S}, {4 * S, 4 * S}, {8 * S, S}, {16 * S, 4 * S}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Value doc = test::slowed_and_joined();
        const Baseline before = baseline_of(doc);
        ASSERT_TRUE(before.problems.empty());
        test::LogLines log;
        ASSERT_TRUE(operations::cut_subs(doc, c.mode, log.func()));
        const Value& main = doc.array_at("tracks")[0];
        EXPECT_EQ(test::target_times(main), c.main);
        for (const Value& piece : main.array_at("segments").items()) {
            const std::int64_t length = piece.int_at("target_timerange", "duration");
            const std::int64_t source = piece.int_at("source_timerange", "duration");
            if (piece.string_at("material_id") == "M1") {
                // A at 0.5×: half as much source, through a speed of its own.
                EXPECT_EQ(source * 2, length);
                ASSERT_EQ(piece.array_at("extra_material_refs").size(), 1u);
                EXPECT_EQ(piece.int_at("source_timerange", "start"),
                          14 * S + piece.int_at("target_timerange", "start") / 2);
            } else {
                EXPECT_EQ(source, length);
                EXPECT_TRUE(piece.array_at("extra_material_refs").empty());
            }
        }
        const auto added = new_problems(before, check_document(doc));
        EXPECT_TRUE(added.empty()) << added.front().line();
    }
}

TEST(CutAlongSubtitles, BrokenMembersAreErrorsThatNameTheirPlace) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
    struct Broken {
        const char* name;
        void (*spoil)(Value&);
        const char* message_part;
    };
    const Broken cases[] = {
        {"text range without duration",
         [](Value& d) {
             d.array_at("tracks")[1].array_at("segments")[0].object_at("target_timerange").erase("duration");
         },
         "tracks[1].segments[0]: member 'duration' missing"},
        {"video clip without target range",
         [](Value& d) { d.array_at("tracks")[0].array_at("segments")[1].erase("target_timerange"); },
         "tracks[0].segments[1]: member 'target_timerange' missing"},
        {"video clip without source range",
         [](Value& d) { d.array_at("tracks")[0].array_at("segments")[0].erase("source_timerange"); },
         "tracks[0].segments[0]: member 'source_timerange' missing"},
        {"text range that is a text",
         [](Value& d) { d.array_at("tracks")[1].array_at("segments")[0].set("target_timerange", "0-1"); },
         "tracks[1].segments[0]: member 'target_timerange' is text, expected an object"},
    };
    for (const Broken& c : cases) {
        Value doc = document({clips_track({{0, 5 * S}, {5 * S, 5 * S}}), texts_track({{2 * S, 2 * S}})});
        c.spoil(doc);
        const Value spoiled = doc;
        test::LogLines log;
        try {
            operations::cut_subs(doc, "normal", log.func());
            ADD_FAILURE() << c.name << ": no error";
        } catch (const json::DocumentError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message_part)) << c.name;
        }
        EXPECT_EQ(doc, spoiled) << c.name << ": the track was changed before the error";
    }
}

// The naive cut: every subtitle against every clip, as the rule reads. In
// merge, each clip keeps what lies under its subtitles (overlaps of at
// least 0.1 s), cut at every end of those overlaps that lies inside
// another one; a bit shorter than 0.1 s joins the bit before it (or, when
// first, the one after it). The pieces follow in time, clips that start a
// piece together in their order.
Times reference_cut(const std::vector<Span>& clips, std::vector<Span> texts, bool merge) {
    Times out;
    if (merge) {
        std::vector<std::tuple<std::int64_t, std::size_t, std::int64_t>> pieces;  // from, clip, to
        for (std::size_t k = 0; k < clips.size(); ++k) {
            const Span& c = clips[k];
            std::vector<std::pair<std::int64_t, std::int64_t>> under;
            for (const Span& t : texts) {
                const std::int64_t from = std::max(c.start, t.start);
                const std::int64_t to = std::min(c.start + c.duration, t.start + t.duration);
                if (to - from >= 100000) under.emplace_back(from, to);
            }
            std::set<std::int64_t> ends;
            for (const auto& [from, to] : under) ends.insert({from, to});
            const std::vector<std::int64_t> points(ends.begin(), ends.end());
            // Bits under text, and whether each begins where the one before ends inside an overlap.
            std::vector<std::tuple<std::int64_t, std::int64_t, bool>> bits;
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                const auto covers = [&](const auto& u) { return u.first <= points[i] && u.second >= points[i + 1]; };
                const auto count = std::count_if(under.begin(), under.end(), covers);
                if (count == 0) continue;
                // Joined to the bit before when some overlap spans the point between them.
                const bool joined = !bits.empty() && std::get<1>(bits.back()) == points[i] &&
                                    std::any_of(under.begin(), under.end(), [&](const auto& u) {
                                        return u.first < points[i] && u.second > points[i];
                                    });
                bits.emplace_back(points[i], points[i + 1], joined);
            }
            std::vector<std::pair<std::int64_t, std::int64_t>> kept;
            for (const auto& [from, to, joined] : bits) {
                if (joined && (to - from < 100000 || kept.back().second - kept.back().first < 100000)) {
                    kept.back().second = to;
                } else {
                    kept.emplace_back(from, to);
                }
            }
            for (const auto& [from, to] : kept) pieces.emplace_back(from, k, to);
        }
        std::sort(pieces.begin(), pieces.end());
        for (const auto& [from, k, to] : pieces) out.emplace_back(from, to - from);
        return out;
    }
    std::set<std::int64_t> bounds;
    for (const Span& t : texts) bounds.insert({t.start, t.start + t.duration});
    for (const Span& c : clips) {
        std::int64_t from = c.start;
        for (std::int64_t b : bounds) {
            if (b > c.start && b < c.start + c.duration) {
                out.emplace_back(from, b - from);
                from = b;
            }
        }
        out.emplace_back(from, c.start + c.duration - from);
    }
    return out;
}

// Random tracks with overlapping, unordered, zero-length clips and
// subtitles: the indexed cut gives exactly the naive cut's pieces.
TEST(CutAlongSubtitles, MatchesTheNaiveCutOnRandomTimelines) {
    std::mt19937_64 rng(7);
    auto draw = [&](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    for (int round = 0; round < 60; ++round) {
        std::vector<Span> clips(static_cast<std::size_t>(draw(1, 40)));
        for (Span& c : clips) c = {draw(0, 60) * S / 2, draw(0, 12) * S / 4 + draw(0, 1) * 99999};
        std::vector<Span> texts(static_cast<std::size_t>(draw(1, 40)));
        for (Span& t : texts) t = {draw(0, 62) * S / 2, draw(0, 8) * S / 8 + draw(0, 1) * 50000};
        for (const char* mode : {"normal", "merge"}) {
            Value doc = document({clips_track(clips), texts_track(texts)});
            test::LogLines log;
            const Times expected = reference_cut(clips, texts, std::string(mode) == "merge");
            const bool modified = operations::cut_subs(doc, mode, log.func());
            ASSERT_EQ(modified, !expected.empty()) << "round " << round << " " << mode;
            if (modified) {
                ASSERT_EQ(test::target_times(doc.array_at("tracks")[0]), expected) << "round " << round << " " << mode;
            }
        }
    }
}

TEST(CutAlongSubtitles, RefusesATrackThatWouldExplode) {
    // 1,001 clips over the same 1,000 s under 1,000 subtitles: merge would
    // make 1,001,000 pieces.
    std::vector<Span> clips(1001, Span{0, 1000 * S});
    std::vector<Span> texts;
    for (int i = 0; i < 1000; ++i) texts.push_back({i * S, S});
    Value doc = document({clips_track(clips), texts_track(texts)});
    const Value before = doc;
    test::LogLines log;
    EXPECT_THROW(
        {
            try {
                operations::cut_subs(doc, "merge", log.func());
            } catch (const json::DocumentError& e) {
                EXPECT_THAT(e.what(), ::testing::HasSubstr("more than 1000000 pieces"));
                throw;
            }
        },
        json::DocumentError);
    EXPECT_EQ(doc, before);
}

}  // namespace
}  // namespace splicora
