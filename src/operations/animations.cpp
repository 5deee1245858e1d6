/*
 * Adds or strips animation entries on video clips. add_animations walks every video segment and
 * picks every step-th one. From the next record in rotation it builds an entry whose start and
 * length come from the clip's duration. That entry replaces the same-kind entry in the clip's
 * material, or goes into a new material with a reference appended to the clip. clear_animations
 * removes references to animation materials from video clips, then keeps only those materials
 * another segment still references. Both reach material_animations through a strict MaterialIndex
 * built after every material is checked for an id.
 */
#include "operations/animations.h"
#include "base/texts.h"

#include "document/material_index.h"
#include "document/timeline.h"
#include "json/error.h"
#include "json/place.h"

#include <algorithm>
#include <vector>

namespace splicora::operations {

using json::Place;
using json::Value;

namespace {

// Every animation material must carry an id; the index holds the text ones.
MaterialIndex index_materials(const Value& materials) {
    Place at_materials("materials");
    auto entries = materials.array_at("material_animations").items();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Place at_entry("material_animations", i);
        // at throws for a material without an id, and the Place objects make the error name its
        // index.
        entries[i].at("id");
    }
    return MaterialIndex(materials, "material_animations", MaterialIndex::Mode::Strict);
}

Value make_entry(const Value& record, const Value& kind, std::int64_t start, std::int64_t duration) {
    Value entry = Value::object();
    entry.reserve(7);
    // Both id and resource_id come from the record's effect_id; name is optional and falls back to
    // "".
    entry.set("id", timeline::record_member(record, "animation", "effect_id"));
    entry.set("type", kind);
    entry.set("start", start);
    entry.set("duration", duration);
    entry.set("path", timeline::record_member(record, "animation", "path"));
    const Value* name = record.find("name");
    entry.set("name", name ? *name : Value(""));
    entry.set("resource_id", timeline::record_member(record, "animation", "effect_id"));
    return entry;
}

// The index of the segment's animation material, or nothing.
std::optional<std::size_t> attached_material(const Value& segment, const MaterialIndex& index) {
    const Value* refs = segment.array_if("extra_material_refs");
    if (!refs) return std::nullopt;
    for (const Value& ref : refs->items()) {
        // The first reference that matches an animation material wins.
        if (auto at = index.find_ref(ref)) return at;
    }
    return std::nullopt;
}

}  // namespace

bool add_animations(Value& data, const AnimationOptions& config, const LogFunc& log_func) {
    const std::vector<Value>& chosen = config.records;
    const double fraction = config.percent / 100.0;
    // A step of 0 or below becomes 1; step 3 picks the 1st, 4th, 7th clip.
    const std::uint64_t step = static_cast<std::uint64_t>(std::max<std::int64_t>(1, config.step));
    const Value kind = config.type ? Value(*config.type) : Value();
    const bool is_out = config.type && *config.type == "out";

    Value& materials = data.object_at("materials");
    // Created when missing so that index_materials finds a list to index.
    if (!materials.contains("material_animations")) materials.set("material_animations", Value::array());
    // Only this list grows below, so the references stay valid.
    Value& animations = materials.array_at("material_animations");
    MaterialIndex index = index_materials(materials);

    std::uint64_t met = 0;      // every video segment
    std::uint64_t applied = 0;  // segments given an animation
    timeline::for_each_segment(data, timeline::is_video, [&](Value& segment, std::size_t, std::size_t) {
        // met counts every video clip, chosen or not; with step 2, counts 0, 2 and 4 are taken.
        if (met++ % step != 0) return;
        // Thrown only once a clip is chosen, so a document with no video clip and no records still
        // returns false.
        if (chosen.empty()) throw InvalidInput("no animation chosen for the clips");
        // Rotation follows applied, not met: records [A, B] with step 2 give clip 1 A, clip 3 B,
        // clip 5 A.
        const Value& record = chosen[applied % chosen.size()];
        const std::int64_t length = segment.int_at("target_timerange", "duration");
        // At or beyond the clip's length the exact product no longer
        // matters (start 0, the whole clip), however large the percent.
        const bool whole_clip = static_cast<double>(length) * fraction >= static_cast<double>(length);
        const std::int64_t scaled = whole_clip ? length : timeline::scale_time(length, fraction);
        // Only an out animation moves: a 10,000,000 clip at 30 % gets about 3,000,000, starting at
        // about 7,000,000; in and combo start at 0.
        const std::int64_t start = is_out ? std::max<std::int64_t>(0, timeline::add_time(length, -scaled)) : 0;
        Value entry = make_entry(record, kind, start, std::min(scaled, length));

        if (const auto at = attached_material(segment, index)) {
            Place at_material("material_animations", *at);
            Value& list = animations[*at].array_at("animations");
            // Equality with kind decides which entries go, so with no type, the null-typed entries
            // are replaced; an old entry without a type member makes at fail.
            list.remove_if([&](const Value& old) { return old.at("type") == kind; });
            list.push_back(std::move(entry));
        } else {
            std::string id = timeline::create_id();
            Value material = Value::object();
            material.set("id", id);
            Value entries = Value::array();
            entries.push_back(std::move(entry));
            material.set("animations", std::move(entries));
            material.set("type", "sticker_animation");
            animations.push_back(std::move(material));
            // Keeps the index's positions matching the list after the append.
            index.add(animations.size() - 1);
            // The reference goes at the end of the clip's extra_material_refs.
            timeline::ensure_refs(segment).push_back(Value(id));
        }
        ++applied;
    });
    // The gap printed is step - 1, the clips skipped between two chosen ones.
    log_func(tr("-> Đã áp dụng cho ") + tr_count(applied, " clips (Tổng số clip: ") + std::to_string(met) +
             tr(", Cách nhau: ") + std::to_string(step - 1) + ")");
    // False when no clip received an animation.
    return applied > 0;
}

bool clear_animations(Value& data, const LogFunc& log_func) {
    Value* materials = timeline::find_materials(data);
    if (!materials) return false;
    Value* animations = materials->find("material_animations");
    // Nothing to clear gives false; once the list exists, true is returned even if no clip
    // referenced it.
    if (!animations) return false;
    const MaterialIndex ids = index_materials(*materials);

    timeline::for_each_segment(data, timeline::is_video, [&](Value& segment, std::size_t, std::size_t) {
        // Removes from every video clip each reference that names an animation material.
        timeline::ensure_refs(segment).remove_if([&](const Value& ref) { return ids.contains_ref(ref); });
    });
    // The animations of every other clip (a text's, a sticker's, an
    // audio clip's) stay, and so do their entries: a clip never names an
    // animation that is gone. Ids are compared as they are, of any kind.
    std::vector<bool> kept(animations->is_array() ? animations->size() : 0, false);
    bool any_kept = false;
    timeline::for_each_segment(data, timeline::any_track, [&](Value& segment, std::size_t, std::size_t) {
        if (const Value* refs = segment.array_if("extra_material_refs")) {
            for (const Value& ref : refs->items()) {
                if (const auto at = ids.find_ref(ref)) any_kept = kept[*at] = true;
            }
        }
    });
    if (!any_kept) {
        *animations = Value::array();
    } else {
        std::size_t position = 0;
        // position pairs each element with its kept flag, which relies on remove_if calling the
        // predicate once per element, in order.
        animations->remove_if([&](const Value&) { return !kept[position++]; });
    }
    log_func(tr("-> Đã xóa sạch Animation."));
    return true;
}

}  // namespace splicora::operations
