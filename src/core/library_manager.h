// The template library: effects, transitions and clip animations learned
// from the user's own projects, one store for the whole process.
//
//   {
//       "Effects": { name: effect record, ... },
//       "Animation": { "In": {...}, "Out": {...}, "Combo": {...} },
//       "Transitions": { name: transition record, ... }
//   }
//
// Maps keep insertion order (the order the tabs list); entering a name that
// is already there replaces its record in place.
#pragma once

#include "json/value.h"

namespace splicora {

class LibraryManager {
public:
    LibraryManager() = delete;

    // The library itself. Starts with the three categories and the three
    // animation sub-categories, all empty.
    static json::Value& data();
};

}  // namespace splicora
