// The built-in animations table: "In", "Out" and "Combo", each a map
// name -> animation record. Empty; a sub-category it lacks counts as empty.
#pragma once

#include "json/value.h"

namespace splicora {

extern const json::Value ANIMATION_LIBRARY;

}  // namespace splicora
