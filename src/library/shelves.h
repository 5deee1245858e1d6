// The shelves of the template library: what it holds, by kind.
//
//   Shelf::Effects          library["Effects"]             name -> effect record
//   Shelf::Transitions      library["Transitions"]         name -> transition record
//   Shelf::AnimationIn      library["Animation"]["In"]     name -> animation record ("type": "in")
//   Shelf::AnimationOut     library["Animation"]["Out"]    ("type": "out")
//   Shelf::AnimationCombo   library["Animation"]["Combo"]  ("type": "group")
//
// Everyone who reads or fills a library tree (TemplateLibrary::data(),
// snapshot(), read(); the scanner's findings) reaches a shelf through
// these, so that the file's keys are written in one place.
#pragma once

#include "json/value.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace splicora {

enum class Shelf { Effects, Transitions, AnimationIn, AnimationOut, AnimationCombo };

inline constexpr std::array<Shelf, 5> kShelves{Shelf::Effects, Shelf::Transitions, Shelf::AnimationIn,
                                               Shelf::AnimationOut, Shelf::AnimationCombo};
// The animation shelves in the Animation tab's order.
inline constexpr std::array<Shelf, 3> kAnimationShelves{Shelf::AnimationIn, Shelf::AnimationOut,
                                                        Shelf::AnimationCombo};

bool is_animation(Shelf shelf);

// How the library file and the messages name a shelf: "Effects",
// "Transitions", "Animation/In", "Animation/Out", "Animation/Combo".
std::string shelf_name(Shelf shelf);
// The key of an animation shelf inside "Animation" ("In", "Out", "Combo");
// the top-level key of the others ("Effects", "Transitions").
const char* shelf_key(Shelf shelf);

// The type CapCut gives an animation of this shelf: "in", "out", "group".
const char* animation_type(Shelf shelf);
// The shelf of an animation by the type a document gives it: "out", then
// "group" or "combo"; anything else, or no type, is an entrance ("in").
Shelf animation_shelf_of_type(std::string_view type);
// The shelf the command line's --category names ("in", "out", "combo"), or
// nothing.
std::optional<Shelf> animation_shelf_of_option(std::string_view category);
// The option that names it back ("in", "out", "combo").
const char* animation_option(Shelf shelf);

// A library tree with every shelf there and empty.
json::Value empty_shelves();
// An animation findings tree: "In", "Out" and "Combo", each empty.
json::Value empty_animation_shelves();

// The shelf's map in a library tree; nullptr when the tree has none of
// that kind (not an object, or the shelf is not an object).
const json::Value* find_shelf(const json::Value& library, Shelf shelf);
// The same in a tree made by empty_shelves(): a DocumentError that names
// the member when it is not there.
json::Value& shelf_at(json::Value& library, Shelf shelf);
const json::Value& shelf_at(const json::Value& library, Shelf shelf);
// The names on the shelf, in the library's order; nothing when it has none.
std::vector<std::string> shelf_names(const json::Value& library, Shelf shelf);

// An animation shelf's map in an animation findings tree ("In", "Out",
// "Combo"); nullptr when absent or not an object.
const json::Value* find_animation_shelf(const json::Value& animations, Shelf shelf);
json::Value& animation_shelf_at(json::Value& animations, Shelf shelf);

}  // namespace splicora
