// In, out and combo animations on video clips, taken in turn from the
// chosen animation records, on every clip or every step-th clip; and
// removing all animation materials again.
//
// Records [A, B], kind "out", 30 %, step 2:
//   video  [clip 1 ..A][clip 2][clip 3 ..B][clip 4][clip 5 ..A]
//   an out animation ends where its clip ends: start = D - 0.3 D
//
// A clip keeps at most one animation of each kind: a new "in" replaces the
// "in" entry of the clip's animation material and leaves its "out" and
// combo entries. A clip without an animation material gets a new one
// (type "sticker_animation"), referenced at the end of its
// extra_material_refs. Every video track counts, whatever its flag.
#pragma once

#include "base/log.h"
#include "json/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace splicora::operations {

struct AnimationOptions {
    // Animation records of one sub-category (effect_id, path, optionally
    // name), used in rotation.
    std::vector<json::Value> records;
    double percent = 100.0;  // length in percent of each clip's length
    std::optional<std::string> type;  // "in", "out" or "group"; absent: null in the entries
    std::int64_t step = 1;            // every step-th video clip, from the first; below 1 counts as 1
};

bool add_animations(json::Value& data, const AnimationOptions& config, const LogFunc& log_func);

// Detaches and drops every animation material.
bool clear_animations(json::Value& data, const LogFunc& log_func);

}  // namespace splicora::operations
