// Large drafts for the benchmarks, shaped like the documents CapCut writes:
// segments with their full set of members, one video material and six
// attached materials per clip, UUID texts, times past 2^31 µs, reals.
#pragma once

#include "json/value.h"

#include <cstdint>

namespace splicora::bench {

struct DraftShape {
    int video_clips = 20000;     // main video track; file names "clip_00001.mp4", ...
    int overlay_clips = 0;       // a second video track with flag 2
    int subtitles = 20000;       // one text track
    int audio_clips = 5000;      // one audio track; file names "00001.mp3", ...
    int effect_segments = 0;     // one effect track
    std::int64_t clip_length = 540000;  // µs per video clip (3 hours / 20,000)
    std::uint64_t seed = 1;
};

json::Value make_draft(const DraftShape& shape);

}  // namespace splicora::bench
