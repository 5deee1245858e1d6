// The project scanner: learns the effects, transitions and clip animations
// that one timeline document describes, as template records for the
// library. Reads only materials.video_effects, .effects, .transitions and
// .material_animations[*].animations; changes nothing on disk.
//
//   materials.video_effects + .effects  ->  effects      name -> effect record
//   materials.material_animations       ->  animations   "In"/"Out"/"Combo" -> name -> record
//   materials.transitions               ->  transitions  name -> transition record
//
// An entry is learned when its name and its identifier are there and not
// empty; within one document the last entry of a name wins, at the place of
// the first. Paths come back with forward slashes.
#pragma once

#include "json/value.h"

#include <string>

namespace splicora {

struct ProjectAssets {
    json::Value effects = json::Value::object();
    // "In", "Out" and "Combo", each an object, always there.
    json::Value animations = json::Value::object();
    json::Value transitions = json::Value::object();
};

// Scans a document already read (the learn batch reads it through the
// draft store, which tells a missing, unreadable or encrypted document
// apart). A document without materials gives three empty objects. One of
// the wrong shape (materials not an object, a scanned list not an array, an
// entry not an object, a name or path not text) is a DocumentError that
// names the place; the batch adds the file.
ProjectAssets scan_templates(const json::Value& document);

}  // namespace splicora
