/*
 * Defines the built-in effects table as an empty JSON object.
 */
#include "core/hieuung/danhsachhieuung.h"

namespace splicora {

const json::Value EFFECTS_LIBRARY = json::Value::object();

}  // namespace splicora
