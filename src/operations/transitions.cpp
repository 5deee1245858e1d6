/*
 * Replaces or strips transition materials and the references to them in segments. add_transitions
 * first strips every existing transition id from all tracks, trimming clips that ran on into the
 * next. It then empties materials.transitions and builds one new material per clip boundary of
 * each video track with at least two segments, cycling through the chosen records. Each new id
 * enters its segment's extra_material_refs after any leading speed id and placeholder id.
 * remove_transitions does only the stripping and the emptying. Ids are looked up through lenient
 * MaterialIndex views of the material lists.
 */
#include "operations/transitions.h"
#include "base/texts.h"

#include "document/material_index.h"
#include "json/error.h"

#include <string>

namespace splicora::operations {

using json::Value;

namespace {

// Strips the given transition ids from one segment's references; other
// entries (and entries that are not text) keep their order. Returns whether
// the array got shorter.
bool drop_transition_refs(Value& segment, const MaterialIndex& transition_ids) {
    Value* refs = segment.find("extra_material_refs");
    // With an empty index the references are not scanned at all.
    if (!refs || !refs->is_array() || transition_ids.empty()) return false;
    return refs->remove_if([&](const Value& ref) { return transition_ids.contains_ref(ref); }) > 0;
}

// An index past the end counts as not listed, so the position stops at the end of a short array.
bool is_listed(const Value& refs, std::size_t at, const MaterialIndex& ids) {
    if (at >= refs.size()) return false;
    return ids.contains_ref(refs[at]);
}

// Where a new transition id enters `refs`: behind a leading speed id and a
// placeholder id right after it; 0, 1 or 2.
std::size_t transition_ref_position(const Value& refs, const MaterialIndex& speed_ids,
                                        const MaterialIndex& placeholder_ids) {
    // Examples: [speed, placeholder, x] gives 2, [placeholder, x] gives 1, and [x, speed] gives 0.
    std::size_t at = 0;
    if (is_listed(refs, at, speed_ids)) ++at;
    if (is_listed(refs, at, placeholder_ids)) ++at;
    return at;
}

// A track's segments for the transition walk: absent or null is none.
Value* segment_list(Value& track) {
    Value* segs = track.find("segments");
    // Null counts as absent; any other kind that is not an array throws with the kind's name.
    if (!segs || segs->is_null()) return nullptr;
    if (!segs->is_array()) {
        throw json::DocumentError("member 'segments' is " + std::string(json::kind_name(segs->kind())) +
                                  ", expected an array");
    }
    return segs;
}

// Strips the transitions `ids` from every clip. Where one of them let a
// clip run on into the next, the clip now ends where the next begins:
// nothing moves, and the clips no longer overlap. Returns how many clips
// lost a transition.
std::size_t drop_transitions(Value& data, const MaterialIndex& ids) {
    std::size_t segments = 0;
    timeline::for_each_track(data, timeline::any_track, [&](Value& track, std::size_t) {
        Value* segs = segment_list(track);
        if (!segs) return;
        // Read before the strip below, while the segments still carry their transition references.
        const std::vector<bool> ran_on = timeline::ran_on_by_transition(data, track);
        timeline::for_each_segment_of(track, [&](Value& segment, std::size_t) {
            if (segment.is_object() && drop_transition_refs(segment, ids)) ++segments;
        });
        timeline::end_where_next_begins(track, ran_on);
    });
    // Counts segments that lost at least one reference, not the references removed.
    return segments;
}

}  // namespace

// Builds one transition material from a chosen record: name, ids and path come from its
// "transition" entry, third_resource_id repeats effect_id, duration_s is converted to
// microseconds, and is_overlap defaults to true when the record lacks it.
Value transition_material(const Value& effect_data, double duration_s) {
    Value material = Value::object();
    // Matches the 17 members set below.
    material.reserve(17);
    material.set("id", timeline::create_id());
    material.set("type", "transition");
    material.set("name", timeline::record_member(effect_data, "transition", "name"));
    material.set("effect_id", timeline::record_member(effect_data, "transition", "effect_id"));
    material.set("resource_id", timeline::record_member(effect_data, "transition", "resource_id"));
    material.set("third_resource_id", timeline::record_member(effect_data, "transition", "effect_id"));
    material.set("source_platform", 1);
    material.set("path", timeline::record_member(effect_data, "transition", "path"));
    material.set("duration", timeline::seconds_to_micros(duration_s));
    const Value* overlap = effect_data.find("is_overlap");
    material.set("is_overlap", overlap ? overlap->truthy() : true);
    material.set("platform", "all");
    material.set("category_id", "100000");
    material.set("category_name", "");
    material.set("request_id", "");
    material.set("is_ai_transition", false);
    material.set("video_path", "");
    material.set("task_id", "");
    return material;
}

bool add_transitions(Value& data, const TransitionOptions& config, const LogFunc& log_func) {
    const std::vector<Value>& chosen = config.records;
    // With no records nothing is stripped or logged, and the document stays as it was.
    if (chosen.empty()) return false;

    Value* materials = &timeline::ensure_materials(data);
    // A missing or non-array list becomes an empty array before it is indexed.
    if (Value* list = materials->find("transitions"); !list || !list->is_array()) {
        materials->set("transitions", Value::array());
    }
    const MaterialIndex speed_ids = MaterialIndex(*materials, "speeds", MaterialIndex::Mode::Lenient);
    const MaterialIndex placeholder_ids = MaterialIndex(*materials, "placeholder_infos", MaterialIndex::Mode::Lenient);
    const MaterialIndex old_ids = MaterialIndex(*materials, "transitions", MaterialIndex::Mode::Lenient);

    // Strips the old ids while their list still exists; the new list then replaces it.
    if (!old_ids.empty()) drop_transitions(data, old_ids);
    // made refers into the document, so each push lands directly in materials.transitions.
    Value& made = materials->set("transitions", Value::array());

    bool modified = false;
    timeline::for_each_track(data, timeline::is_video, [&](Value& track, std::size_t) {
        Value* segs = segment_list(track);
        // Tracks with fewer than two segments get no new transition, but they were still stripped
        // of old ones above.
        if (!segs || segs->size() < 2) return;
        const std::size_t last = segs->size() - 1;
        // Every clip but the last leads into a transition.
        timeline::for_each_segment_of(track, [&](Value& segment, std::size_t i) {
            if (i == last) return;
            if (!segment.is_object()) {
                throw json::DocumentError(std::string("segment is ") + json::kind_name(segment.kind()) +
                                          ", expected an object");
            }
            // The record index restarts at 0 in each track: three records over five boundaries use
            // 0, 1, 2, 0 and 1.
            Value material = transition_material(chosen[i % chosen.size()], config.duration_s);
            // The id is copied before the material is moved into the list.
            Value id = material.at("id");
            made.push_back(std::move(material));
            Value* refs = segment.find("extra_material_refs");
            if (!refs || !refs->is_array()) refs = &segment.set("extra_material_refs", Value::array());
            refs->insert(transition_ref_position(*refs, speed_ids, placeholder_ids), std::move(id));
        });
        // made.size() counts materials from all tracks so far, not just this one.
        log_func(tr("   + Đã chèn ") +
                 tr_count(made.size(), " Transitions (Đúng schema materials + đúng vị trí refs)."));
        modified = true;
    });
    // False when no video track has two segments, even if old transitions were removed.
    return modified;
}

bool remove_transitions(Value& data, const LogFunc& log_func) {
    Value* materials = timeline::find_materials(data);
    if (!materials) {
        log_func(tr("Không tìm thấy mục materials, không có gì để xóa."));
        return false;
    }
    const MaterialIndex ids = MaterialIndex(*materials, "transitions", MaterialIndex::Mode::Lenient);
    if (ids.empty()) {
        log_func(tr("Dự án hiện không có Transitions nào."));
        return false;
    }
    const std::size_t segments = drop_transitions(data, ids);
    materials->set("transitions", Value::array());
    // ids.size() counts the entries indexed before the list was emptied.
    log_func(tr("-> Đã xóa sạch Transitions (Gỡ ") + tr_count(ids.size(), " hiệu ứng khỏi ") +
             std::to_string(segments) + " segments).");
    return true;
}

}  // namespace splicora::operations
