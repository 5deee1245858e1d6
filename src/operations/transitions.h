// Transitions between neighbouring clips of every video track, taken in
// turn from the chosen transition records, and removing them again.
//
// Records [A, B], one track of five clips:
//   [clip 1]A[clip 2]B[clip 3]A[clip 4]B[clip 5]
// The transition between clip i and clip i+1 is a material of its own
// whose id stands in clip i's extra_material_refs, behind a leading speed
// reference and a placeholder reference that follows it:
//   [speed, placeholder, other]  →  [speed, placeholder, A, other]
//
// Adding starts from a clean slate: every transition the document had,
// whoever made it, is dropped first. Every video track counts, whatever its
// flag; the rotation of records starts again on every track.
//
// CapCut lets two clips overlap by the length of an overlapping transition
// between them. Where such a transition is dropped (removed, or replaced),
// the earlier clip now ends where the later one begins
// (timeline::end_where_next_begins): no clip moves, the track keeps its
// length, and no clips are left overlapping with nothing between them.
#pragma once

#include "base/log.h"
#include "document/timeline.h"
#include "json/value.h"

#include <string_view>
#include <vector>

namespace splicora::operations {

struct TransitionOptions {
    // Transition records of the library (name, effect_id, resource_id,
    // path, optionally is_overlap), in the order of use.
    std::vector<json::Value> records;
    double duration_s = 0.5;  // length of every new transition
};

// Replaces all transitions by new ones. A record lacking name, effect_id,
// resource_id or path is an InvalidInput error at the first transition made
// from it.
bool add_transitions(json::Value& data, const TransitionOptions& config, const LogFunc& log_func);

// Removes every transition material and its references.
bool remove_transitions(json::Value& data, const LogFunc& log_func);

// A new transition material from one record and a length in seconds.
json::Value transition_material(const json::Value& effect_data, double duration_s);

}  // namespace splicora::operations
