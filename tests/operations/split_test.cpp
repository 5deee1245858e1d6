#include "operations/split.h"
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

TEST(Split, PartsOfAtLeastFiveSecondsAddUpToTheClip) {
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
            EXPECT_EQ(got[i].target_start, at);  // the gap before the clip is gone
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

}  // namespace
}  // namespace splicora
