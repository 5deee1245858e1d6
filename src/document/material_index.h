// One material list by id: where the first entry of each id stands.
//
//   materials.transitions [ {id "A1…"}, {id "B2…"}, {id "A1…"} ]
//   index                 "A1…" → 0, "B2…" → 1
//
// Only positions are kept, in one flat table, and ids are compared with the
// list's own texts: building the index copies no id, and a lookup touches
// one table slot unless the hashes agree. The index reads the list it was
// made from, so that list must stay where it is; entries may be appended
// (tell the index with add()), but changing or removing entries leaves it
// stale. Ids are compared as they are, whatever their JSON kind: the text
// "5" and the number 5 are two ids, and a reference names an entry only
// when it is its id, kind and all. Entries that are not objects, or whose
// id is missing, null or an empty text, are left out. Every operation that
// asks a material list for its ids asks this index, in one of two modes:
//
//   Lenient  no list, a list that is not an array, materials not an object: empty
//   Strict   the same, except that a list that is present but not an array is a
//            DocumentError ("member 'video_effects' is an object, expected an array")
#pragma once

#include "json/value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace splicora {

class MaterialIndex {
public:
    enum class Mode { Lenient, Strict };

    // An empty index over no list.
    MaterialIndex() = default;
    // materials[list], read as `mode` says (see above).
    MaterialIndex(const json::Value& materials, std::string_view list, Mode mode);

    // The position of the first entry with this id.
    std::optional<std::size_t> find(std::string_view id) const { return find(id, hash(id)); }
    // The same with the id's hash computed once, for an id asked of several
    // indexes.
    static std::size_t hash(std::string_view id);
    std::optional<std::size_t> find(std::string_view id, std::size_t hash) const;
    bool contains(std::string_view id) const { return find(id).has_value(); }
    // The same for a reference as a clip holds it: an id of any kind.
    std::optional<std::size_t> find_ref(const json::Value& ref) const;
    bool contains_ref(const json::Value& ref) const { return find_ref(ref).has_value(); }
    // The first entry with this id, or nullptr.
    const json::Value* entry(std::string_view id) const;
    // Distinct ids.
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    // The entry at `position` was appended to the list; a later entry of an
    // id the index knows is not taken.
    void add(std::size_t position);

private:
    static constexpr std::uint32_t kFree = 0xFFFFFFFFu;
    struct Slot {
        std::size_t hash = 0;
        std::uint32_t position = kFree;
    };

    std::string_view id_at(std::size_t position) const;
    void grow();

    const json::Value* list_ = nullptr;
    std::vector<Slot> slots_;  // a power of two long, at most half full; text ids
    std::vector<std::uint32_t> others_;  // positions of entries whose id is not a text (rare)
    std::size_t count_ = 0;
};

}  // namespace splicora
