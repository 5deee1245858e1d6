/*
 * Defines the built-in animations table as an empty JSON object.
 */
#include "core/hieuung/danhsach_animation.h"

namespace splicora {

const json::Value ANIMATION_LIBRARY = json::Value::object();

}  // namespace splicora
