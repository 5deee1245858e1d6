// Small timeline documents for the operation tests, and a diff of two
// documents that names every place where they differ.
#pragma once

#include "json/value.h"
#include "json/writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace splicora::test {

inline json::Value time_range(std::int64_t start, std::int64_t duration) {
    json::Value r = json::Value::object();
    r.set("duration", duration);
    r.set("start", start);
    return r;
}

// A clip as CapCut writes it, cut down to what the operations look at and a
// few members that must pass through.
inline json::Value clip(const std::string& id, std::int64_t start, std::int64_t duration, std::int64_t source_start = 0,
                        const std::string& material_id = "") {
    json::Value s = json::Value::object();
    s.set("clip", json::Value::object());
    s.object_at("clip").set("alpha", 0.5);
    json::Value keyframes = json::Value::array();
    keyframes.push_back(json::Value::object());
    keyframes[0].set("property_type", "KFTypeScaleX");
    s.set("common_keyframes", std::move(keyframes));
    json::Value refs = json::Value::array();
    refs.push_back("REF-" + id);
    s.set("extra_material_refs", std::move(refs));
    s.set("id", id);
    s.set("material_id", material_id.empty() ? "MAT-" + id : material_id);
    s.set("source_timerange", time_range(source_start, duration));
    s.set("speed", 1.0);
    s.set("target_timerange", time_range(start, duration));
    s.set("volume", 0.8);
    return s;
}

// A text clip: CapCut writes source_timerange null on these.
inline json::Value text_clip(const std::string& id, std::int64_t start, std::int64_t duration) {
    json::Value s = json::Value::object();
    s.set("id", id);
    s.set("material_id", "TXT-" + id);
    s.set("source_timerange", nullptr);
    s.set("target_timerange", time_range(start, duration));
    return s;
}

inline json::Value track(const std::string& type, std::vector<json::Value> segments, int flag = 0) {
    json::Value t = json::Value::object();
    t.set("attribute", 0);
    t.set("flag", flag);
    t.set("id", "TRACK-" + type + std::to_string(flag));
    json::Value list = json::Value::array();
    for (json::Value& s : segments) list.push_back(std::move(s));
    t.set("segments", std::move(list));
    t.set("type", type);
    return t;
}

inline json::Value document(std::vector<json::Value> tracks, json::Value materials = json::Value::object()) {
    json::Value d = json::Value::object();
    d.set("duration", 0);
    d.set("materials", std::move(materials));
    json::Value list = json::Value::array();
    for (json::Value& t : tracks) list.push_back(std::move(t));
    d.set("tracks", std::move(list));
    d.set("version", 360000);
    return d;
}

// Every place where `after` differs from `before`: "a.b[2].c" for a changed
// value (kind or value), "... (added)", "... (removed)", "... (member order)".
inline void diff_into(const json::Value& before, const json::Value& after, const std::string& path,
                      std::vector<std::string>& out) {
    if (before == after) return;
    if (before.kind() != after.kind()) {
        out.push_back(path);
        return;
    }
    if (before.is_object()) {
        std::vector<std::string> common_before;
        for (const json::Member& m : before.members()) {
            const std::string at = path.empty() ? std::string(m.name()) : path + "." + std::string(m.name());
            const json::Value* other = after.find(m.name());
            if (!other) {
                out.push_back(at + " (removed)");
                continue;
            }
            common_before.emplace_back(m.name());
            diff_into(m.value, *other, at, out);
        }
        std::vector<std::string> common_after;
        for (const json::Member& m : after.members()) {
            if (!before.find(m.name())) {
                out.push_back((path.empty() ? "" : path + ".") + std::string(m.name()) + " (added)");
            } else {
                common_after.emplace_back(m.name());
            }
        }
        if (common_before != common_after) out.push_back(path + " (member order)");
        return;
    }
    if (before.is_array()) {
        const std::size_t n = std::min(before.size(), after.size());
        for (std::size_t i = 0; i < n; ++i) diff_into(before[i], after[i], path + "[" + std::to_string(i) + "]", out);
        for (std::size_t i = n; i < before.size(); ++i) out.push_back(path + "[" + std::to_string(i) + "] (removed)");
        for (std::size_t i = n; i < after.size(); ++i) out.push_back(path + "[" + std::to_string(i) + "] (added)");
        return;
    }
    if (before != after) out.push_back(path);
}

inline std::vector<std::string> differences(const json::Value& before, const json::Value& after) {
    std::vector<std::string> out;
    diff_into(before, after, "", out);
    return out;
}

// Target (start, duration) of every segment of a track, in list order.
inline std::vector<std::pair<std::int64_t, std::int64_t>> target_times(const json::Value& track) {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (const json::Value& s : track.array_at("segments").items()) {
        out.emplace_back(s.int_at("target_timerange", "start"), s.int_at("target_timerange", "duration"));
    }
    return out;
}

using Times = std::vector<std::pair<std::int64_t, std::int64_t>>;

}  // namespace splicora::test
