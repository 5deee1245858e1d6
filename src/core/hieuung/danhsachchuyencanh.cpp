/*
 * Defines the built-in transitions table as an empty object and lists its names.
 */
#include "core/hieuung/danhsachchuyencanh.h"

namespace splicora {

const json::Value TRANSITIONS_LIBRARY = json::Value::object();

// Names follow member order; with the empty table, the result is empty.
std::vector<std::string> get_all_transition_names() {
    std::vector<std::string> names;
    for (const json::Member& m : TRANSITIONS_LIBRARY.members()) names.emplace_back(m.name());
    return names;
}

}  // namespace splicora
