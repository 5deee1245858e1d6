/*
 * Maps each Shelf to its place in the library tree. Effects and Transitions sit at the top level
 * under their own key, while the three animation shelves sit under "Animation", keyed "In", "Out"
 * and "Combo". top_key and shelf_key give the two steps of that path. The find_ functions check
 * kinds and return nullptr, while the _at functions go through Value::at and fail on a missing
 * member. Animation types and command-line options are separate vocabularies that meet only at
 * these conversions.
 */
#include "library/shelves.h"

namespace splicora {
namespace {

constexpr const char* kAnimationKey = "Animation";

// The top-level key a shelf lives under.
const char* top_key(Shelf shelf) { return is_animation(shelf) ? kAnimationKey : shelf_key(shelf); }

}  // namespace

bool is_animation(Shelf shelf) {
    return shelf == Shelf::AnimationIn || shelf == Shelf::AnimationOut || shelf == Shelf::AnimationCombo;
}

const char* shelf_key(Shelf shelf) {
    switch (shelf) {
        case Shelf::Effects: return "Effects";
        case Shelf::Transitions: return "Transitions";
        case Shelf::AnimationIn: return "In";
        case Shelf::AnimationOut: return "Out";
        case Shelf::AnimationCombo: return "Combo";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

std::string shelf_name(Shelf shelf) {
    // AnimationOut gives "Animation/Out"; the others give their plain key.
    if (is_animation(shelf)) return std::string(kAnimationKey) + "/" + shelf_key(shelf);
    return shelf_key(shelf);
}

const char* animation_type(Shelf shelf) {
    switch (shelf) {
        case Shelf::AnimationOut: return "out";
        case Shelf::AnimationCombo: return "group";
        // Any other shelf, Effects and Transitions included, gives "in".
        default: return "in";
    }
}

Shelf animation_shelf_of_type(std::string_view type) {
    if (type == "out") return Shelf::AnimationOut;
    // Both spellings read as Combo, but animation_type writes "group" back, so "combo" does not
    // survive a round trip.
    if (type == "group" || type == "combo") return Shelf::AnimationCombo;
    return Shelf::AnimationIn;
}

// Unlike animation_shelf_of_type, an unknown word gives nothing instead of In, and "group" is not
// accepted.
std::optional<Shelf> animation_shelf_of_option(std::string_view category) {
    if (category == "in") return Shelf::AnimationIn;
    if (category == "out") return Shelf::AnimationOut;
    if (category == "combo") return Shelf::AnimationCombo;
    return std::nullopt;
}

const char* animation_option(Shelf shelf) {
    switch (shelf) {
        case Shelf::AnimationOut: return "out";
        case Shelf::AnimationCombo: return "combo";
        default: return "in";
    }
}

json::Value empty_animation_shelves() {
    json::Value animations = json::Value::object();
    // Keys go in kAnimationShelves order, which becomes the map's insertion order: In, Out, Combo.
    for (const Shelf shelf : kAnimationShelves) animations.set(shelf_key(shelf), json::Value::object());
    return animations;
}

json::Value empty_shelves() {
    json::Value library = json::Value::object();
    // Insertion order here is the file's order: Effects, Animation, Transitions.
    library.set(shelf_key(Shelf::Effects), json::Value::object());
    library.set(kAnimationKey, empty_animation_shelves());
    library.set(shelf_key(Shelf::Transitions), json::Value::object());
    return library;
}

const json::Value* find_animation_shelf(const json::Value& animations, Shelf shelf) {
    // Both the tree and the found member must be objects.
    const json::Value* map = animations.is_object() ? animations.find(shelf_key(shelf)) : nullptr;
    return map && map->is_object() ? map : nullptr;
}

// No kind checks; a missing key fails inside at.
json::Value& animation_shelf_at(json::Value& animations, Shelf shelf) { return animations.at(shelf_key(shelf)); }

const json::Value* find_shelf(const json::Value& library, Shelf shelf) {
    const json::Value* top = library.is_object() ? library.find(top_key(shelf)) : nullptr;
    if (!top || !top->is_object()) return nullptr;
    // The top-level member is checked before the sub-key lookup, so a non-object "Animation" gives
    // nullptr too.
    return is_animation(shelf) ? find_animation_shelf(*top, shelf) : top;
}

json::Value& shelf_at(json::Value& library, Shelf shelf) {
    json::Value& top = library.at(top_key(shelf));
    // Two lookups for animation shelves, so either a missing "Animation" or a missing sub-key
    // makes at fail.
    return is_animation(shelf) ? top.at(shelf_key(shelf)) : top;
}

const json::Value& shelf_at(const json::Value& library, Shelf shelf) {
    const json::Value& top = library.at(top_key(shelf));
    return is_animation(shelf) ? top.at(shelf_key(shelf)) : top;
}

std::vector<std::string> shelf_names(const json::Value& library, Shelf shelf) {
    std::vector<std::string> names;
    if (const json::Value* map = find_shelf(library, shelf)) {
        names.reserve(map->size());
        // Names come out in the map's insertion order.
        for (const json::Member& m : map->members()) names.emplace_back(m.name());
    }
    return names;
}

}  // namespace splicora
