// The built-in transitions table: name -> transition record, in the shape
// of the library's "Transitions" map. Empty.
#pragma once

#include "json/value.h"

#include <string>
#include <vector>

namespace splicora {

extern const json::Value TRANSITIONS_LIBRARY;

// The names of the built-in transitions, in table order.
std::vector<std::string> get_all_transition_names();

}  // namespace splicora
