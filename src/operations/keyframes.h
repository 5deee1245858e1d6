// Keyframe motion: a zoom and/or a pan written as two-point curves into the
// clips of the main video track(s), and clearing every keyframe again.
//
// Adding (range 0-0, zoom_in 100 % → 150 %, motion length 2 s):
//   clip   [======== 5 s ========]
//   scale  1.0 ──────▶ 1.5              points at 0 and 2,000,000 µs
//   with full_clip the last point sits 1,000 µs before the clip's end:
//   scale  1.0 ─────────────────▶ 1.5   points at 0 and 4,999,000 µs
//
// Every processed clip is put into the neutral placement first and its
// `common_keyframes` is replaced whole. Only main video tracks (type
// "video", flag 0 or absent) get motion; clearing empties `common_keyframes`
// on every video track, overlays included, and touches nothing else.
#pragma once

#include "base/log.h"
#include "json/value.h"

#include <cstdint>
#include <map>
#include <string>

namespace splicora::operations {

// Field values of one motion option: "Start(%)", "End(%)", "X1", "X2",
// "Y1", "Y2" → number.
using KeyframeFields = std::map<std::string, double>;

struct KeyframeOptions {
    // The chosen motions: zoom_in, zoom_out ("Start(%)", "End(%)"), move_x
    // ("Start(%)", "X1", "X2"), move_y ("Start(%)", "Y1", "Y2"). Visited in
    // ascending key order; other keys contribute nothing.
    std::map<std::string, KeyframeFields> options;
    double from_s = 0.0;    // range start on the timeline
    double to_s = 0.0;    // range end; 0: up to the end
    bool full_clip = false;     // motion over the whole clip
    double anim_duration = 2.0;   // else over this many seconds; below 0 counts as 0
    bool alternate = false;  // one motion per clip, taken in turn
    std::int64_t step = 0;        // clips skipped between two processed ones; below 0 counts as 0
    bool main_track_only = true;  // carried along; only main tracks get motion either way
};

// Adds motion to the main-track clips that touch the range. A motion option
// that lacks a field it needs is an InvalidInput error when the first clip
// that uses it is reached.
bool add_keyframes(json::Value& data, const KeyframeOptions& config, const LogFunc& log_func);

// Empties `common_keyframes` of every clip of every video track.
bool clear_keyframes(json::Value& data, const LogFunc& log_func);

// One keyframe point: id, curveType "Line", time_offset, left/right
// controls at 0.0, values [value], string_value "", graphID "".
json::Value keyframe_point(std::int64_t time_offset, double value);
// One keyframe group: id, material_id "", property_type, keyframe_list.
json::Value keyframe_group(std::string_view property_type, json::Value kf_list);

}  // namespace splicora::operations
