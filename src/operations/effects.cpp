/*
 * Adds video effect materials built from library records to a timeline document and removes them
 * again. add_effects builds each material with effect_material and then places it one of two ways:
 * as a full-length track from effect_track, or as a reference on every video clip. clear_effects
 * drops every effect track, strips references to the video_effects materials from all clips and
 * empties that list.
 */
#include "operations/effects.h"
#include "base/texts.h"

#include "document/material_index.h"
#include "document/timeline.h"
#include "json/error.h"

namespace splicora::operations {

using json::Value;

namespace {

// Shared by every effect material and every effect segment made here.
constexpr int kRenderIndex = 11000;

// A copy of the record's member when present, whatever its value; otherwise the fallback.
Value copied_or(const Value& record, std::string_view name, Value fallback) {
    const Value* value = record.find(name);
    return value ? *value : std::move(fallback);
}

// A fresh track of type "effect" with one segment playing the material over [0, length).
Value effect_track(const std::string& material_id, std::int64_t length) {
    Value range = Value::object();
    range.set("start", 0);
    range.set("duration", length);
    Value segment = Value::object();
    segment.set("id", timeline::create_id());
    segment.set("material_id", material_id);
    segment.set("target_timerange", std::move(range));
    segment.set("render_index", kRenderIndex);
    segment.set("extra_material_refs", Value::array());
    Value segments = Value::array();
    segments.push_back(std::move(segment));
    Value track = Value::object();
    track.set("id", timeline::create_id());
    track.set("type", "effect");
    track.set("segments", std::move(segments));
    return track;
}

// The record under `name`, or nullptr when there is none (or an empty one).
const Value* find_record(const Value& records, const std::string& name) {
    // A records value that is not an object yields nullptr; a truthy member that is not an object
    // throws InvalidInput.
    const Value* record = records.is_object() ? records.find(name) : nullptr;
    if (!record || !record->truthy()) return nullptr;
    if (!record->is_object()) {
        throw InvalidInput("effect record '" + name + "' is " + json::kind_name(record->kind()) +
                           ", expected an object");
    }
    return record;
}

}  // namespace

Value effect_records(const Value& effects, const std::vector<std::string>& names) {
    Value records = Value::object();
    if (!effects.is_object()) return records;
    for (const std::string& name : names) {
        // A name listed twice is stored once.
        if (const Value* record = effects.find(name)) records.set(name, *record);
    }
    return records;
}

Value effect_material(const Value& record, const std::string& queued_name, bool each_clip) {
    Value material = Value::object();
    // Fourteen members follow; only name, category_id and category_name have non-default
    // fallbacks.
    material.reserve(14);
    material.set("id", timeline::create_id());
    material.set("effect_id", copied_or(record, "effect_id", Value()));
    material.set("resource_id", copied_or(record, "resource_id", Value()));
    material.set("name", copied_or(record, "name", Value(queued_name)));
    material.set("type", "video_effect");
    material.set("path", copied_or(record, "path", Value()));
    material.set("category_id", copied_or(record, "category_id", Value("100000")));
    material.set("category_name", copied_or(record, "category_name", Value("Project Import")));
    material.set("render_index", kRenderIndex);
    material.set("platform", "all");
    material.set("apply_target_type", each_clip ? 0 : 2);
    material.set("source_platform", 1);
    material.set("value", 1.0);
    material.set("enable_mask", true);
    return material;
}

bool add_effects(Value& data, const EffectOptions& config, const LogFunc& log_func) {
    // An empty queue touches nothing, not even the materials list.
    if (config.names.empty()) return false;
    // Scales the document's duration, or 0 when it is absent: 50 % of 10000000 µs gives a 5000000
    // µs track.
    const double fraction = config.percent / 100.0;
    timeline::ensure_list(timeline::ensure_materials(data), "video_effects");

    bool modified = false;
    // A name queued twice adds two materials, since nothing is reused.
    for (const std::string& name : config.names) {
        const Value* record = find_record(config.records, name);
        if (!record) {
            log_func(tr("⚠️ Bỏ qua: Không tìm thấy dữ liệu gốc của '") + name + "'");
            continue;
        }
        Value material = effect_material(*record, name, config.each_clip);
        const std::string id(material.string_at("id"));
        // Looked up afresh: adding `tracks` below moves the document's members.
        timeline::ensure_materials(data).array_at("video_effects").push_back(std::move(material));
        if (!config.each_clip) {
            const std::int64_t length = timeline::scale_time(data.int_or("duration", 0), fraction);
            timeline::ensure_tracks(data).push_back(effect_track(id, length));
        } else {
            timeline::for_each_segment(data, timeline::is_video, [&](Value& segment, std::size_t, std::size_t) {
                timeline::ensure_refs(segment).push_back(Value(id));
            });
        }
        modified = true;
    }
    return modified;
}

bool clear_effects(Value& data, const LogFunc& log_func) {
    Value* materials = timeline::find_materials(data);
    // A missing list is logged; an empty index returns false silently.
    if (!materials || !materials->contains("video_effects")) {
        log_func(tr("Không tìm thấy hiệu ứng video nào để xóa."));
        return false;
    }
    const MaterialIndex ids = MaterialIndex(*materials, "video_effects", MaterialIndex::Mode::Strict);
    if (ids.empty()) return false;

    // Removes all effect tracks before the reference walk, so their segments are never visited.
    timeline::ensure_tracks(data).remove_if([](const Value& track) { return timeline::has_type(track, "effect"); });

    // Every effect goes, so no clip of any track may name one.
    std::size_t clips = 0;
    timeline::for_each_segment(data, timeline::any_track, [&](Value& segment, std::size_t, std::size_t) {
        Value* refs = segment.array_if("extra_material_refs");
        if (!refs) return;
        const std::size_t removed = refs->remove_if([&](const Value& ref) { return ids.contains_ref(ref); });
        // A clip counts once however many references it lost.
        if (removed > 0) ++clips;
    });
    Value& list = timeline::ensure_materials(data).at("video_effects");  // afresh: `tracks` may have been added
    const std::size_t effects = list.size();
    list = Value::array();
    log_func(tr("-> Đã xóa ") + tr_count(effects, " hiệu ứng khỏi kho và gỡ khỏi ") + tr_count(clips, " clip."));
    return true;
}

}  // namespace splicora::operations
