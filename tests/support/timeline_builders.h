// Small documents for the operation tests: tracks of segments with their
// time ranges and material references, built in a line each.
#pragma once

#include "json/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace splicora::test {

// One segment's fields; by default it starts at 0 and lasts 1000000.
struct Seg {
    std::string id;
    std::int64_t start = 0;
    std::int64_t duration = 1000000;
    // An empty vector by default, so the member is written as [] unless it is set to nullopt.
    std::optional<std::vector<std::string>> refs = std::vector<std::string>{};  // nullopt: no member
};

// Builds {"id", "target_timerange": {"start", "duration"}} and adds "extra_material_refs" only
// when refs holds a value.
inline json::Value make_segment(const Seg& s) {
    json::Value range = json::Value::object();
    range.set("start", s.start);
    range.set("duration", s.duration);
    json::Value seg = json::Value::object();
    seg.set("id", s.id);
    seg.set("target_timerange", std::move(range));
    if (s.refs) {
        json::Value refs = json::Value::array();
        for (const std::string& r : *s.refs) refs.push_back(json::Value(r));
        seg.set("extra_material_refs", std::move(refs));
    }
    return seg;
}

// flag: nullopt leaves the member out.
inline json::Value make_track(const std::string& type, const std::vector<Seg>& segs,
                              std::optional<std::int64_t> flag = std::nullopt) {
    json::Value track = json::Value::object();
    // The id comes from the type, so type "video" gives "T-video", and two tracks of one type
    // share an id.
    track.set("id", "T-" + type);
    track.set("type", type);
    if (flag) track.set("flag", *flag);
    json::Value list = json::Value::array();
    for (const Seg& s : segs) list.push_back(make_segment(s));
    track.set("segments", std::move(list));
    return track;
}

inline json::Value make_document(std::vector<json::Value> tracks, json::Value materials = json::Value::object()) {
    json::Value doc = json::Value::object();
    // The document's duration is always 0, whatever its segments span.
    doc.set("duration", std::int64_t{0});
    json::Value list = json::Value::array();
    // The tracks were taken by value, so each one is moved into the list.
    for (json::Value& t : tracks) list.push_back(std::move(t));
    doc.set("tracks", std::move(list));
    doc.set("materials", std::move(materials));
    return doc;
}

// The texts of an array of texts.
inline std::vector<std::string> texts(const json::Value& array) {
    std::vector<std::string> out;
    for (const json::Value& v : array.items())
        out.push_back(v.is_string() ? v.str() : "<" + std::string(json::kind_name(v.kind())) + ">");
    return out;
}

inline json::Value& segment_at(json::Value& doc, std::size_t track, std::size_t seg) {
    return doc.at("tracks")[track].at("segments")[seg];
}

inline std::vector<std::string> refs_at(json::Value& doc, std::size_t track, std::size_t seg) {
    // The segment must have an "extra_material_refs" member; a segment made with refs set to
    // nullopt does not.
    return texts(segment_at(doc, track, seg).at("extra_material_refs"));
}

}  // namespace splicora::test
