/*
 * Shuffling a video track keeps the same clips, packs them from 0 in some order and leaves their
 * other members alone, and a track with one clip is returned false and left as it was.
 */
#include "operations/shuffle.h"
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

TEST(Shuffle, PacksTheSameClipsInSomeOrderAndNeedsTwo) {
    // A fixed seed makes the order repeat between runs; only the set of ids is checked, so any
    // order passes.
    seed_random_engine(3);
    test::LogLines log;
    Value doc = document(
        {track("video", {placed_clip(0, 1 * S, "A"), placed_clip(5 * S, 2 * S, "B"), placed_clip(9 * S, 3 * S, "C")})});
    ASSERT_TRUE(operations::shuffle(doc, log.func()));
    std::set<std::string> ids;
    // Each piece must start where the previous ended, so the gaps of A [0,1), B [5,7), C [9,12)
    // close up, ending at 6 s.
    std::int64_t at = 0;
    for (const Value& seg : doc.array_at("tracks")[0].array_at("segments").items()) {
        ids.insert(std::string(seg.string_at("id")));
        EXPECT_EQ(seg.int_at("target_timerange", "start"), at);
        at += seg.int_at("target_timerange", "duration");
        EXPECT_EQ(seg.array_at("common_keyframes").size(), 1u);  // nothing else is reset
    }
    EXPECT_EQ(ids, (std::set<std::string>{"A", "B", "C"}));
    EXPECT_EQ(log.lines, std::vector<std::string>{"-> Đã xáo trộn ngẫu nhiên thứ tự 3 đoạn video."});

    Value single = document({track("video", {placed_clip(4 * S, S)})});
    const Value before = single;
    EXPECT_FALSE(operations::shuffle(single, log.func()));
    EXPECT_EQ(single, before);
}

}  // namespace
}  // namespace splicora
