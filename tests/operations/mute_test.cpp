/*
 * Checks that mute sets the volume of the clips on main video and audio tracks to 0.0 and leaves
 * flagged overlay video, flagged audio and text tracks at 1.0. It also checks that the clips it
 * muted are counted in one log line, and that mute returns false when there is no such track.
 */
#include "operations/mute.h"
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

TEST(Mute, MainVideoAndAudioTracksOnly) {
    test::LogLines log;
    Value doc = document({track("video", {placed_clip(0, S), placed_clip(S, S)}),
                          track("video", {placed_clip(0, S)}, 2), track("audio", {placed_clip(0, S)}),
                          track("audio", {placed_clip(0, S)}, 1), track("text", {placed_clip(0, S)})});
    doc.array_at("tracks")[0].erase("flag");  // absent counts as main
    ASSERT_TRUE(operations::mute(doc, log.func()));
    const auto volume = [&](int t) { return doc.array_at("tracks")[t].array_at("segments")[0].at("volume"); };
    EXPECT_EQ(json::to_text(volume(0)), "0.0");
    EXPECT_EQ(json::to_text(volume(1)), "1.0");
    EXPECT_EQ(json::to_text(volume(2)), "0.0");
    EXPECT_EQ(json::to_text(volume(3)), "1.0");
    EXPECT_EQ(json::to_text(volume(4)), "1.0");
    // Three clips were muted, two on the first video track and one on the first audio track, and
    // the logged count is that sum.
    EXPECT_EQ(log.lines, std::vector<std::string>{"-> Đã tắt âm thanh thành công cho 3 đoạn clip."});

    Value none = document({track("text", {placed_clip(0, S)})});
    EXPECT_FALSE(operations::mute(none, log.func()));
}

}  // namespace
}  // namespace splicora
