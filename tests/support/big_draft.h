// Large drafts for the benchmarks and the tests at scale, shaped like the documents CapCut writes:
// segments with their full set of members, one video material and six
// attached materials per clip, UUID texts, times past 2^31 µs, reals.
//
// CapCut itself saves a draft on one line, without any whitespace: `dense`
// shapes add the members that fill real drafts with numbers (crop corners,
// scale keyframes with single-precision reals, frame-rounded times), and
// write_compact writes a tree the way CapCut does.
#pragma once

#include "json/value.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace splicora::test {

struct DraftShape {
    int video_clips = 20000;     // main video track; file names "clip_00001.mp4", ...
    int overlay_clips = 0;       // a second video track with flag 2
    int subtitles = 20000;       // one text track
    int audio_clips = 5000;      // one audio track; file names "00001.mp3", ...
    int effect_segments = 0;     // one effect track
    std::int64_t clip_length = 540000;  // µs per video clip (3 hours / 20,000)
    std::uint64_t seed = 1;
    bool dense = false;          // crop corners on every video, keyframes on every third clip
};

json::Value make_draft(const DraftShape& shape);

// The shape of a dense draft of about `megabytes` written compact.
DraftShape compact_shape(double megabytes);

// No whitespace at all, members and elements as they are; texts, numbers
// and reals spelled as the draft layout spells them.
void write_compact(const json::Value& value, const std::function<void(std::string_view)>& sink);

}  // namespace splicora::test
