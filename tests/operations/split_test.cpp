#include "operations/split.h"
#include "document/check.h"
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
using test::pieces;
using test::placed_clip;
using test::track;

constexpr std::int64_t S = 1000000;

TEST(Split, PartsOfAtLeastFiveSecondsAddUpToTheClipWhereItLay) {
    struct Case {
        std::int64_t length;
        std::vector<std::int64_t> parts;
    };
    const Case cases[] = {
        {5000000, {5000000}},           {5000001, {5000001}}, {17000000, {5666666, 5666666, 5666668}},
        {10000000, {5000000, 5000000}}, {4000, {4000}},
    };
    for (const Case& c : cases) {
        test::LogLines log;
        Value doc = document({track("video", {placed_clip(7 * S, c.length, "A", 2 * S)})});
        doc.set("duration", 1);
        ASSERT_TRUE(operations::split(doc, log.func()));
        const auto got = pieces(doc.array_at("tracks")[0]);
        ASSERT_EQ(got.size(), c.parts.size()) << c.length;
        std::int64_t at = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].target_duration, c.parts[i]);
            EXPECT_EQ(got[i].target_start, 7 * S + at);  // the gap before the clip stays
            EXPECT_EQ(got[i].source_start, 2 * S + at);
            EXPECT_EQ(got[i].source_duration, c.parts[i]);
            at += c.parts[i];
        }
        EXPECT_NE(doc.array_at("tracks")[0].array_at("segments")[0].string_at("id"), "A");
        EXPECT_EQ(doc.int_at("duration"), 1);  // unchanged
        EXPECT_EQ(log.lines, std::vector<std::string>{"-> Đã băm nhỏ và RESET SẠCH SẼ " +
                                                      std::to_string(c.parts.size()) + " đoạn."});
    }
}

// A clip at 0.5× to the end of its material, joined to the next by an
// overlapping transition: the pieces play at its speed and stop where it
// stopped, the clip that ran on under the transition now ends where the
// next begins, and nothing else moves.
TEST(Split, KeepsEveryClipsTimeAndSpeedAndBringsNoProblem) {
    Value doc = test::slowed_and_joined();
    const Baseline before = baseline_of(doc);
    ASSERT_TRUE(before.problems.empty()) << before.problems.front().line();
    test::LogLines log;
    ASSERT_TRUE(operations::split(doc, log.func()));

    Value& main = doc.array_at("tracks")[0];
    const auto got = pieces(main);
    // A: [0, 6) and [6, 11) of the timeline, 3 s and 2.5 s of its source.
    // B: two parts of 5 s from 11 s. C: kept whole at 25 s.
    const std::vector<std::vector<std::int64_t>> expected = {
        {14 * S, 3 * S, 0, 6 * S},          {17 * S, 2500000, 6 * S, 5 * S},  {0, 5 * S, 11 * S, 5 * S},
        {5 * S, 5 * S, 16 * S, 5 * S},      {10 * S, 5 * S, 25 * S, 5 * S}};
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ((std::vector<std::int64_t>{got[i].source_start, got[i].source_duration, got[i].target_start,
                                             got[i].target_duration}),
                  expected[i])
            << "piece " << i;
    }
    // A's pieces play at 0.5× through speed materials of their own; the
    // others were at 1× and keep nothing.
    const Value& speeds = doc.at("materials").array_at("speeds");
    ASSERT_EQ(speeds.size(), 4u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Value& refs = main.array_at("segments")[i].array_at("extra_material_refs");
        ASSERT_EQ(refs.size(), 1u);
        EXPECT_EQ(refs[0], speeds[2 + i].at("id"));
        EXPECT_EQ(speeds[2 + i].number_at("speed"), 0.5);
    }
    EXPECT_TRUE(main.array_at("segments")[2].array_at("extra_material_refs").empty());
    const auto added = new_problems(before, check_document(doc));
    EXPECT_TRUE(added.empty()) << added.front().line();
}

}  // namespace
}  // namespace splicora
