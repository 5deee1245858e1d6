// Timeline documents for the tests, built in a line each, and a diff of two
// documents that names every place where they differ. Two shapes:
//
//   clip() / track() / document()          clips as CapCut writes them, cut
//                                          down to what the operations read,
//                                          with members that must pass through
//   Seg / make_track() / make_document()   the bare minimum: ids, time ranges
//                                          and extra material references
//
// The benchmarks' large drafts are in big_draft.h.
#pragma once

#include "json/reader.h"
#include "json/value.h"
#include "json/writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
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

// A segment with both ranges, a placement (flipped, turned, scaled, moved),
// keyframes and references: what a reset must undo.
inline json::Value placed_clip(std::int64_t target_start, std::int64_t duration, const std::string& id = "C",
           std::int64_t source_start = 0) {
    json::Value seg = json::parse(R"({"id":"","material_id":"M","source_timerange":{"duration":0,"start":0},
        "target_timerange":{"duration":0,"start":0},"speed":2.0,"volume":1.0,
        "clip":{"alpha":0.5,"flip":{"horizontal":true},"rotation":9.0,"scale":{"x":2.0,"y":2.0},"transform":{"x":0.3,"y":0.1}},
        "common_keyframes":[{"id":"K"}],"uniform_scale":{"on":false,"value":3.0},"extra_material_refs":["SPEED","TR"]})");
    seg.set("id", id);
    seg.object_at("source_timerange").set("start", source_start);
    seg.object_at("source_timerange").set("duration", duration);
    seg.object_at("target_timerange").set("start", target_start);
    seg.object_at("target_timerange").set("duration", duration);
    return seg;
}

// Checks that a placed clip was put into the neutral placement, without
// keyframes or references (timeline::reset_segment).
inline void expect_reset(const json::Value& seg) {
    EXPECT_EQ(json::to_text(seg.at("clip")),
              json::to_text(json::parse(R"({"alpha":1.0,"flip":{"horizontal":true},"rotation":0.0,"scale":{"x":1.0,"y":1.0},"transform":{"x":0.0,"y":0.0}})")));
    EXPECT_TRUE(seg.array_at("common_keyframes").empty());
    EXPECT_EQ(json::to_text(seg.at("uniform_scale")), json::to_text(json::parse(R"({"on":true,"value":1.0})")));
    EXPECT_TRUE(seg.array_at("extra_material_refs").empty());
}

// A track's segments by their source and target ranges.
struct Piece {
    std::int64_t source_start, source_duration, target_start, target_duration;
};

inline std::vector<Piece> pieces(const json::Value& track_value) {
    std::vector<Piece> out;
    for (const json::Value& s : track_value.array_at("segments").items()) {
        out.push_back({s.int_at("source_timerange", "start"), s.int_at("source_timerange", "duration"),
                       s.int_at("target_timerange", "start"), s.int_at("target_timerange", "duration")});
    }
    return out;
}

// ---- the bare shape ----

struct Seg {
    std::string id;
    std::int64_t start = 0;
    std::int64_t duration = 1000000;
    std::optional<std::vector<std::string>> refs = std::vector<std::string>{};  // nullopt: no member
};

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
    doc.set("duration", std::int64_t{0});
    json::Value list = json::Value::array();
    for (json::Value& t : tracks) list.push_back(std::move(t));
    doc.set("tracks", std::move(list));
    doc.set("materials", std::move(materials));
    return doc;
}

// A main track as CapCut lays out clips that play at another speed and
// clips joined by an overlapping transition, which no edit may leave worse
// (the document check finds nothing in it):
//
//   A  M1 [14 s, 20 s) at 0.5×, to the end of its 20 s material; target [0, 12 s);
//      refs: speed S1 (0.5), transition T1 (overlapping, 1 s) into B
//   B  M2 [0, 10 s) at 1×; target [11 s, 21 s): under T1 it overlaps A by 1 s
//   C  M2 [10 s, 15 s); target [25 s, 30 s), after a gap
//   subtitles [1, 4 s) [4, 9 s) [16, 20 s); a title over them on a second text track [3, 8 s)
//   duration 30 s
inline json::Value slowed_and_joined() {
    return json::parse(R"({"duration": 30000000, "materials": {
        "videos": [{"id": "M1", "type": "video", "duration": 20000000}, {"id": "M2", "type": "video", "duration": 30000000}],
        "speeds": [{"curve_speed": null, "id": "S1", "mode": 0, "speed": 0.5, "type": "speed"},
                   {"curve_speed": null, "id": "S2", "mode": 0, "speed": 1.0, "type": "speed"}],
        "transitions": [{"id": "T1", "type": "transition", "name": "Mix", "duration": 1000000, "is_overlap": true}],
        "texts": [{"id": "X1"}, {"id": "X2"}, {"id": "X3"}, {"id": "X4"}]},
      "tracks": [
        {"id": "V", "type": "video", "flag": 0, "segments": [
          {"id": "A", "material_id": "M1", "speed": 0.5, "source_timerange": {"start": 14000000, "duration": 6000000},
           "target_timerange": {"start": 0, "duration": 12000000}, "extra_material_refs": ["S1", "T1"]},
          {"id": "B", "material_id": "M2", "speed": 1.0, "source_timerange": {"start": 0, "duration": 10000000},
           "target_timerange": {"start": 11000000, "duration": 10000000}, "extra_material_refs": ["S2"]},
          {"id": "C", "material_id": "M2", "speed": 1.0, "source_timerange": {"start": 10000000, "duration": 5000000},
           "target_timerange": {"start": 25000000, "duration": 5000000}, "extra_material_refs": []}]},
        {"id": "S", "type": "text", "segments": [
          {"id": "t1", "material_id": "X1", "target_timerange": {"start": 1000000, "duration": 3000000}},
          {"id": "t2", "material_id": "X2", "target_timerange": {"start": 4000000, "duration": 5000000}},
          {"id": "t3", "material_id": "X3", "target_timerange": {"start": 16000000, "duration": 4000000}}]},
        {"id": "H", "type": "text", "segments": [
          {"id": "h1", "material_id": "X4", "target_timerange": {"start": 3000000, "duration": 5000000}}]}]})");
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
    return texts(segment_at(doc, track, seg).at("extra_material_refs"));
}

}  // namespace splicora::test
