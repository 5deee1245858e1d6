/*
 * Turns one timeline document into ProjectAssets by walking four lists under its materials:
 * video_effects and effects fill one effects map, transitions fills the transitions map, and the
 * animations list inside each material_animations entry fills the In, Out and Combo maps. Each
 * pass skips an entry whose name or identifier is absent or empty. It builds a shared record
 * (name, effect_id, resource_id, slash-normalised path) and sets it under its name, so a later
 * entry of the same name replaces the earlier one. Shape errors throw instead of being skipped,
 * and the json::Place objects held during each loop let a DocumentError name its place.
 */
#include "library/scan.h"
#include "library/shelves.h"

#include "document/timeline.h"
#include "json/error.h"
#include "json/place.h"
#include "json/reader.h"
#include "platform/file_system.h"

#include <optional>

namespace splicora {
namespace {

// Used only when an effect entry has no category_id member at all; a present one is copied as it
// is, even null or empty.
constexpr const char* kDefaultCategoryId = "100000";
constexpr const char* kCategoryName = "Project Import";

// The member when it is there and not empty (not null, "", 0 or false).
const json::Value* _present(const json::Value& entry, std::string_view name) {
    const json::Value* v = entry.find(name);
    // Uses truthiness, so a name of "" or an id of 0 makes the caller skip the entry instead of
    // learning it.
    return v && v->truthy() ? v : nullptr;
}

// The template's name, which becomes the key of its map: text only.
std::string _name_of(const json::Value& name) {
    // A name that is present and truthy but not text (a number such as 5) is not skipped: it
    // throws, because it would have to become a map key.
    if (!name.is_string()) {
        throw json::DocumentError(std::string("member 'name' is ") + json::kind_name(name.kind()) +
                                  ", expected text");
    }
    return name.str();
}

const json::Value& _entry(const json::Value& list, std::size_t i) {
    const json::Value& entry = list[i];
    if (!entry.is_object()) {
        throw json::DocumentError(std::string("expected an object, found ") + json::kind_name(entry.kind()));
    }
    return entry;
}

// The path with forward slashes; "" when absent.
std::string _path_of(const json::Value& entry) {
    const json::Value* path = entry.find("path");
    // A missing path still gives the record a "path" member, set to "".
    if (!path) return {};
    if (!path->is_string()) {
        throw json::DocumentError(std::string("member 'path' is ") + json::kind_name(path->kind()) +
                                  ", expected text");
    }
    std::string text = path->str();
    // A path such as "C:\fx\a" comes back as "C:/fx/a".
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    return text;
}

// name, effect_id, resource_id (the id when absent), path.
json::Value _record(const json::Value& entry, const std::string& name, const json::Value& id) {
    json::Value record = json::Value::object();
    record.set("name", name);
    record.set("effect_id", id);
    // Uses find, not _present, so a resource_id that is present but null or empty is copied; only
    // a missing one falls back to the id.
    const json::Value* resource = entry.find("resource_id");
    record.set("resource_id", resource ? *resource : id);
    record.set("path", _path_of(entry));
    return record;
}

void _scan_effects(const json::Value& materials, std::string_view list_name, json::Value& effects) {
    const json::Value* list = materials.array_if(list_name);
    // When array_if gives nothing, this list adds nothing to the effects map.
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        // Held for the whole body, so any DocumentError thrown while reading entry i names this
        // list and index.
        json::Place at(list_name, i);
        const json::Value& entry = _entry(*list, i);
        const json::Value* name = _present(entry, "name");
        const json::Value* id = _present(entry, "effect_id");
        if (!name || !id) continue;
        const std::string key = _name_of(*name);
        json::Value record = _record(entry, key, *id);
        const json::Value* category = entry.find("category_id");
        record.set("category_id", category ? *category : json::Value(kDefaultCategoryId));
        record.set("category_name", kCategoryName);
        effects.set(key, std::move(record));
    }
}

void _scan_transitions(const json::Value& materials, json::Value& transitions) {
    const json::Value* list = materials.array_if("transitions");
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        json::Place at("transitions", i);
        const json::Value& entry = _entry(*list, i);
        const json::Value* type = entry.find("type");
        // Only entries whose type is exactly the text "transition" are learned; a missing type,
        // other text or a non-text type is skipped without an error.
        if (!type || !type->is_string() || type->as_string() != "transition") continue;
        const json::Value* name = _present(entry, "name");
        const json::Value* id = _present(entry, "effect_id");
        if (!name || !id) continue;
        const std::string key = _name_of(*name);
        json::Value record = _record(entry, key, *id);
        // Unlike effects, transition records get a category_name but no category_id.
        record.set("category_name", kCategoryName);
        transitions.set(key, std::move(record));
    }
}

// The shelf of an animation by its type; none, or one that is not text,
// is an entrance.
Shelf _animation_shelf(const json::Value& anim) {
    const json::Value* type = anim.find("type");
    // For example "out" gives Out, "group" or "combo" gives Combo, and a missing or non-text type
    // passes an empty view and gives In.
    return animation_shelf_of_type(type && type->is_string() ? type->as_string() : std::string_view());
}

void _scan_animations(const json::Value& materials, json::Value& animations) {
    const json::Value* list = materials.array_if("material_animations");
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        json::Place at("material_animations", i);
        // _entry throws when the material is not an object; a material without an animations array
        // is skipped.
        const json::Value* anims = _entry(*list, i).array_if("animations");
        if (!anims) continue;
        for (std::size_t j = 0; j < anims->size(); ++j) {
            json::Place at_anim("animations", j);
            const json::Value& anim = _entry(*anims, j);
            const json::Value* name = _present(anim, "name");
            // Animation entries carry their identifier as "id", not "effect_id"; _record still
            // stores it under effect_id.
            const json::Value* id = _present(anim, "id");
            if (!name || !id) continue;
            const std::string key = _name_of(*name);
            const Shelf shelf = _animation_shelf(anim);
            json::Value record = _record(anim, key, *id);
            // The stored type is derived from the shelf, so a document type of "combo" is kept as
            // "group".
            record.set("type", animation_type(shelf));
            // animation_shelf_at does no creation; it relies on the In, Out and Combo keys that
            // scan_templates set up first.
            animation_shelf_at(animations, shelf).set(key, std::move(record));
        }
    }
}

}  // namespace

ProjectAssets scan_templates(const json::Value& doc) {
    ProjectAssets found;
    // Filled before any check so that the three animation maps exist for animation_shelf_at and
    // for the empty result.
    found.animations = empty_animation_shelves();
    if (!doc.is_object()) {
        throw json::DocumentError(std::string("the document is ") + json::kind_name(doc.kind()) +
                                  ", expected an object");
    }
    const json::Value* materials = timeline::find_materials(doc);
    // A document without materials is not an error: all three results stay empty.
    if (!materials) return found;
    json::Place at("materials");
    // Both effect lists share one map and run in this order, so an effect in "effects" replaces a
    // same-named one from "video_effects" while keeping that one's position.
    _scan_effects(*materials, "video_effects", found.effects);
    _scan_effects(*materials, "effects", found.effects);
    _scan_transitions(*materials, found.transitions);
    _scan_animations(*materials, found.animations);
    return found;
}


}  // namespace splicora
