// The built-in effects table: name -> effect record, in the shape of the
// library's "Effects" map. Empty: every effect is learned from the user's
// own projects.
#pragma once

#include "json/value.h"

namespace splicora {

extern const json::Value EFFECTS_LIBRARY;

}  // namespace splicora
