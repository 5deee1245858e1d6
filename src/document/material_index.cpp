/*
 * Indexes one JSON material list by id, mapping each id to the position of its first entry in an
 * open-addressing table that stores only hashes and positions and reads id texts back from the
 * list. Entries whose id is a JSON value other than text are kept apart in a short list that is
 * searched by value equality. The constructor sizes the table and passes every position through
 * add(), the same call used for later appends; find() and find_ref() only read.
 */
#include "document/material_index.h"

#include "json/error.h"

#include <functional>
#include <string>

namespace splicora {
namespace {

std::size_t hash_of(std::string_view id) {
    return std::hash<std::string_view>{}(id);
}

// The entry's id when it is a non-empty text.
std::optional<std::string_view> text_id(const json::Value& entry) {
    if (!entry.is_object()) return std::nullopt;
    const json::Value* id = entry.find("id");
    if (!id || !id->is_string() || id->as_string().empty()) return std::nullopt;
    return id->as_string();
}

}  // namespace

MaterialIndex::MaterialIndex(const json::Value& materials, std::string_view list, Mode mode) {
    if (!materials.is_object()) return;
    const json::Value* entries = materials.find(list);
    // Only Strict rejects a list that is present but not an array; Lenient falls through to the
    // empty return below.
    if (entries && !entries->is_array() && mode == Mode::Strict) {
        throw json::DocumentError("member '" + std::string(list) + "' is " + json::kind_name(entries->kind()) +
                                  ", expected an array");
    }
    if (!entries || !entries->is_array()) return;
    list_ = entries;
    // The table gets the smallest power of two, at least 16, that is no less than twice the entry
    // count: 20 entries give 64 slots, so it starts at most half full.
    std::size_t capacity = 16;
    while (capacity < entries->size() * 2) capacity *= 2;
    slots_.resize(capacity);
    // Adding in list order keeps the first entry of a repeated id, because add() skips an id it
    // already finds.
    for (std::size_t i = 0; i < entries->size(); ++i) add(i);
}

std::string_view MaterialIndex::id_at(std::size_t position) const {
    return text_id((*list_)[position]).value_or(std::string_view());
}

std::size_t MaterialIndex::hash(std::string_view id) {
    return hash_of(id);
}

std::optional<std::size_t> MaterialIndex::find(std::string_view id, std::size_t hash) const {
    // An index with no ids may have no slots at all, and the mask below would then wrap.
    if (count_ == 0) return std::nullopt;
    const std::size_t mask = slots_.size() - 1;
    // Linear probing starts at the hash's home slot. The table is never more than half full, so a
    // free slot always ends the probe for a missing id.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.position == kFree) return std::nullopt;
        // The stored hash is compared first, so an id text is read from the list only on a likely
        // match.
        if (slot.hash == hash && id_at(slot.position) == id) return slot.position;
    }
}

const json::Value* MaterialIndex::entry(std::string_view id) const {
    const std::optional<std::size_t> at = find(id);
    return at ? &(*list_)[*at] : nullptr;
}

std::optional<std::size_t> MaterialIndex::find_ref(const json::Value& ref) const {
    // An empty text is never indexed and is answered at once. Any other kind is compared by JSON
    // equality against each id that is not a text.
    if (ref.is_string()) return ref.as_string().empty() ? std::nullopt : find(ref.as_string());
    for (const std::uint32_t position : others_) {
        if ((*list_)[position].at("id") == ref) return position;
    }
    return std::nullopt;
}

void MaterialIndex::add(std::size_t position) {
    if (!list_) return;
    const json::Value& entry = (*list_)[position];
    if (const json::Value* other = entry.is_object() ? entry.find("id") : nullptr;
        other && !other->is_string() && !other->is_null()) {
        // A repeated id that is not a text is skipped, so the earliest entry is kept; entries that
        // are kept count toward size().
        if (find_ref(*other)) return;
        others_.push_back(static_cast<std::uint32_t>(position));
        ++count_;
        return;
    }
    const std::optional<std::string_view> id = text_id(entry);
    if (!id) return;
    const std::size_t hash = hash_of(*id);
    if (find(*id, hash)) return;
    // Growing before the insert keeps the table at most half full, so the probe below finds a free
    // slot.
    if ((count_ + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].position != kFree) i = (i + 1) & mask;
    slots_[i] = Slot{hash, static_cast<std::uint32_t>(position)};
    ++count_;
}

void MaterialIndex::grow() {
    std::vector<Slot> old = std::move(slots_);
    // Each occupied slot is rehashed from its stored hash into a table twice as long, and no id is
    // read from the list.
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.position == kFree) continue;
        std::size_t i = slot.hash & mask;
        while (slots_[i].position != kFree) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

}  // namespace splicora
