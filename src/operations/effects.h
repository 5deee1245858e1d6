// Video effects from the template library, over the whole timeline or on
// every clip, and removing all video effects again.
//
// Whole timeline (queue [A, B], 100 %):
//   video   [clip 1][clip 2][clip 3]
//   effect  [========== A ==========]     a new track per effect
//   effect  [========== B ==========]
// Per clip: one material per effect, referenced by every video segment:
//   video   [clip 1 +A+B][clip 2 +A+B][clip 3 +A+B]
//
// Adding never reuses or replaces; removing drops every effect material,
// every track of type "effect" (CapCut's own included) and the effect
// references of video segments.
#pragma once

#include "base/log.h"
#include "json/value.h"

#include <string>
#include <vector>

namespace splicora::operations {

struct EffectOptions {
    std::vector<std::string> names;  // names of the library's "Effects", in this order
    bool each_clip = false;                      // per clip; else over the whole timeline
    double percent = 100.0;                // whole timeline: length in percent of `duration`
    // The library's records of those names (name -> record), taken when the
    // batch is set up (effect_records); a name without one is skipped.
    json::Value records = json::Value::object();
};

// The records of `names` in a library's "Effects" map, as a map name ->
// record; names the map lacks are left out.
json::Value effect_records(const json::Value& effects, const std::vector<std::string>& names);

// Adds the queued effects from config.records; a name without a record (or
// with an empty one) is logged and skipped.
bool add_effects(json::Value& data, const EffectOptions& config, const LogFunc& log_func);

// Removes every effect material, every effect track and the references.
bool clear_effects(json::Value& data, const LogFunc& log_func);

// A new effect material from one record; `queued_name` names it when the
// record has no name. apply_target_type: 0 per clip, 2 whole timeline.
json::Value effect_material(const json::Value& record, const std::string& queued_name, bool each_clip);

}  // namespace splicora::operations
