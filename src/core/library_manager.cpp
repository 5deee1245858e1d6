/*
 * Builds the process-wide template library on first use.
 */
#include "core/library_manager.h"

namespace splicora {
namespace {

// Creates the three categories and the three Animation sub-categories as empty objects, in the
// order the tabs list them.
json::Value empty_library() {
    json::Value animation = json::Value::object();
    animation.set("In", json::Value::object());
    animation.set("Out", json::Value::object());
    animation.set("Combo", json::Value::object());
    json::Value library = json::Value::object();
    library.set("Effects", json::Value::object());
    library.set("Animation", std::move(animation));
    library.set("Transitions", json::Value::object());
    return library;
}

}  // namespace

json::Value& LibraryManager::data() {
    // As a function-local static, it is built once on the first call. Every caller gets a mutable
    // reference to this same value.
    static json::Value library = empty_library();
    return library;
}

}  // namespace splicora
