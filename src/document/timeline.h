// Conventions shared by every timeline operation: identifiers, times, the
// main video track, reading tracks and segments, and attaching materials to
// segments through `extra_material_refs`.
//
//   document ─ tracks[] ─ segments[] ─ extra_material_refs ["A1B2…", …]
//            └ materials { speeds[], transitions[], video_effects[], … }
//
// Absent members read as empty (tracks, segments, a material list,
// extra_material_refs) and are never added by reading; present members of
// the wrong kind are a DocumentError.
#pragma once

#include "document/material_index.h"
#include "json/place.h"
#include "json/value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace splicora::timeline {

inline constexpr std::int64_t kMicrosPerSecond = 1000000;

// Upper-case text of a random version 4 UUID: 8-4-4-4-12 hexadecimal digits.
std::string create_id();

// Seconds typed by the user → microseconds, truncated toward zero.
std::int64_t seconds_to_micros(double seconds);

// A time scaled by a factor (a fraction of a clip or of the timeline),
// computed as a real and truncated toward zero: scale_time(3000000, 0.29)
// is 869999. A result beyond the 64-bit range is a DocumentError.
std::int64_t scale_time(std::int64_t micros, double factor);

// Sums of times from a document: a DocumentError instead of an overflow
// when a (broken) document holds times near the 64-bit limit.
std::int64_t add_time(std::int64_t a, std::int64_t b);

// The most pieces one clip may be cut into; a document whose times would
// need more is refused rather than filling the memory.
inline constexpr std::int64_t kMaxPiecesPerClip = 1000000;

// The track's `type` equals `type` (absent or not text: false).
bool has_type(const json::Value& track, std::string_view type);
// `flag` is 0 or absent: the main track of its type.
bool is_main(const json::Value& track);
// type "video" and main.
bool is_main_video(const json::Value& track);

// The document's tracks / a track's segments; absent gives an empty span.
std::span<json::Value> tracks(json::Value& document);
std::span<const json::Value> tracks(const json::Value& document);
std::span<json::Value> segments(json::Value& track);
std::span<const json::Value> segments(const json::Value& track);

// The walk every operation takes: the tracks that `keep(track)` accepts,
// and each of their segments, in document order, with the error place
// ("tracks[2].segments[5]") set while `visit` runs, so that whatever it
// throws names the clip. `keep` runs before the track's place is set. A
// kept track that is not an object is a DocumentError. Every pass over a
// document's tracks or a track's segments goes through here; it works on a
// const document as well.
//
//   for_each_track(doc, timeline::is_main_video, [&](json::Value& track, std::size_t t) { ... });
//   for_each_segment(doc, timeline::is_main_video, [&](json::Value& segment, std::size_t t, std::size_t s) { ... });
//   for_each_segment_of(track, [&](json::Value& segment, std::size_t s) { ... });   // inside a track's visit
//
// An operation that rebuilds a track's segment list walks the tracks, and
// inside each the old segments with for_each_segment_of, then sets the new
// list on the track.

// The tracks walk that may stop: `visit(track, t)` returns true to stop at
// that track. Returns where it stopped; nothing when it went through.
template <class Document, class Keep, class Visit>
std::optional<std::size_t> for_each_track_until(Document& document, Keep&& keep, Visit&& visit) {
    auto all = tracks(document);
    for (std::size_t t = 0; t < all.size(); ++t) {
        if (!keep(all[t])) continue;
        json::Place at_track("tracks", t);
        if (visit(all[t], t)) return t;
    }
    return std::nullopt;
}

template <class Document, class Keep, class Visit>
void for_each_track(Document& document, Keep&& keep, Visit&& visit) {
    for_each_track_until(document, keep, [&](auto& track, std::size_t t) {
        visit(track, t);
        return false;
    });
}

// The segments of one track (absent: none), with the segment's place set;
// the track's own place is the caller's (a track walk's visit, visit_track).
template <class Track, class Visit>
void for_each_segment_of(Track& track, Visit&& visit) {
    auto segs = segments(track);
    for (std::size_t s = 0; s < segs.size(); ++s) {
        json::Place at_segment("segments", s);
        visit(segs[s], s);
    }
}

template <class Document, class Keep, class Visit>
void for_each_segment(Document& document, Keep&& keep, Visit&& visit) {
    for_each_track(document, keep, [&](auto& track, std::size_t t) {
        for_each_segment_of(track, [&](auto& segment, std::size_t s) { visit(segment, t, s); });
    });
}

// The first track that `keep` accepts, found without setting a place.
template <class Document, class Keep>
std::optional<std::size_t> find_track(Document& document, Keep&& keep) {
    auto all = tracks(document);
    for (std::size_t t = 0; t < all.size(); ++t) {
        if (keep(all[t])) return t;
    }
    return std::nullopt;
}

// Back to track `t`, found before (find_track, or a plan made on an earlier
// walk): `visit(track, t)` with the track's place set.
template <class Document, class Visit>
void visit_track(Document& document, std::size_t t, Visit&& visit) {
    auto all = tracks(document);
    json::Place at_track("tracks", t);
    visit(all[t], t);
}

// The place of segment `s` of the track being worked on, for a pass that
// reaches the track's segments in an order of its own (by start, by cut,
// one known index) rather than walking them: errors then name the clip as
// the walk would.
class SegmentPlace {
public:
    explicit SegmentPlace(std::size_t s) noexcept : place_("segments", s) {}

private:
    json::Place place_;
};

// Keeps every track; keeps the video tracks, main or overlay.
inline bool any_track(const json::Value&) { return true; }
// Keeps the tracks that are objects with a list of segments: for readers
// that take a document as it comes (the check, the duration) and pass over
// a track they cannot read.
bool has_segment_list(const json::Value& track);
inline bool is_video(const json::Value& track) { return has_type(track, "video"); }
// Keeps the tracks of one type: for_each_segment(doc, of_type("text"), ...).
inline auto of_type(std::string_view type) {
    return [type](const json::Value& track) { return has_type(track, type); };
}

// Segment times: target_timerange.start + duration is the segment's end.
std::int64_t target_start(const json::Value& segment);
std::int64_t target_duration(const json::Value& segment);
inline std::int64_t target_end(const json::Value& segment) {
    return add_time(target_start(segment), target_duration(segment));
}

// Puts a segment into the neutral placement: clip.scale 1.0/1.0,
// clip.transform 0.0/0.0, clip.rotation 0.0, clip.alpha 1.0, each replaced
// whole; other members of `clip` stay. A segment without `clip` gets one at
// its end.
void reset_clip_transform(json::Value& segment);
// The neutral placement (reset_clip_transform), no keyframes
// (common_keyframes emptied), uniform_scale on at 1.0 where the segment has
// one, and extra_material_refs emptied where it has them: how a clip looks
// once it has been cut into pieces.
void reset_segment(json::Value& segment);
// ---- pieces of a clip ----

// A clip's place on the timeline and the stretch of its source it plays
// there. Its speed is their ratio, whatever its `speed` member or speed
// material say.
struct ClipTimes {
    std::int64_t start = 0;          // target_timerange
    std::int64_t length = 0;
    std::int64_t source_start = 0;   // source_timerange
    std::int64_t source_length = 0;

    // Reads both ranges; a missing one is a DocumentError.
    static ClipTimes of(const json::Value& segment);
    // Whether the clip plays at 1×: its source as long as its place, to
    // the millisecond (CapCut's times are rounded frames, and a clip at
    // 1× may read a microsecond more or less than it lasts).
    bool at_one_speed() const;
    // How far into the clip's source one stands `offset` into its place on
    // the timeline: the offset itself at 1× (or when the clip has no
    // length), else offset × source_length / length, truncated toward
    // zero. source_at(length) is then source_length, so pieces cut at any
    // offsets read exactly what the clip read, and never past it.
    std::int64_t source_at(std::int64_t offset) const;
};

// Makes `piece` (a copy of the clip `clip` describes) play [from, to) of
// the clip, measured from the clip's start: its target range is that
// stretch of the timeline, its source range what the clip played there.
void play_part(json::Value& piece, const ClipTimes& clip, std::int64_t from, std::int64_t to);

// Gives pieces of clips their clip's speed back. A piece made by a reset
// (reset_segment: no references left) of a clip that does not play at 1×
// (its source is not as long as its place on the timeline) gets its own
// copy of the clip's speed material (the first of the clip's
// extra_material_refs that names an entry of materials.speeds), with an id
// of its own, appended to materials.speeds and attached to the piece, so
// that it plays as the clip did.
class SpeedKeeper {
public:
    explicit SpeedKeeper(json::Value& document) : document_(document) {}
    // Whether anything was attached.
    bool keep(const json::Value& clip, json::Value& piece);
    // The two halves, for a piece that takes the clip's place: where the
    // clip's speed material stands in materials.speeds when the clip does
    // not play at 1×, and a copy of it for the piece.
    std::optional<std::size_t> speed_of(const json::Value& clip);
    void give(json::Value& piece, std::size_t speed);

private:
    json::Value& document_;
    std::optional<MaterialIndex> speeds_;
};

// Which clips of `track` run on into the next clip under an overlapping
// transition (a transition material of the document's with "is_overlap":
// true in their extra_material_refs): CapCut lets such clips overlap by
// the transition's length.
std::vector<bool> ran_on_by_transition(const json::Value& document, const json::Value& track);

// Once such a transition is gone, the clips it joined may no longer
// overlap: each clip marked in `ran_on` (by its index in the track's
// segments) that still ends after the next clip (in order of start)
// begins now ends where that one begins, its source shortened at its own
// speed. No clip moves, and a clip that ends last stays as long. Returns
// how many clips were shortened.
std::size_t end_where_next_begins(json::Value& track, const std::vector<bool>& ran_on);

// The document's `duration` reaches at least to the end of its longest
// track: an edit that made a track end later (clips packed end to end,
// lengthened) raises it to that end. It is never lowered, and a document
// without a whole-number duration is left so. Whether it changed.
bool cover_tracks(json::Value& document);

// segment[range] = {"start": start, "duration": duration}, its other members
// kept; `range` is "source_timerange" or "target_timerange".
void set_time_range(json::Value& segment, const char* range, std::int64_t start, std::int64_t duration);

// The document's `materials`: nullptr when absent. A present `materials`
// that is not an object is a DocumentError ("member 'materials' is an
// array, expected an object") for every operation: replacing or passing
// over it would lose what it holds, so the document is refused and nothing
// is written.
json::Value* find_materials(json::Value& document);
const json::Value* find_materials(const json::Value& document);
// The same, added as an empty object at the end when absent.
json::Value& ensure_materials(json::Value& document);
// The document's `tracks`, added as an empty array at the end when absent.
json::Value& ensure_tracks(json::Value& document);
// materials[list], added as an empty array at the end of materials when absent.
json::Value& ensure_list(json::Value& materials, std::string_view list);
// The segment's extra_material_refs, added as an empty array at its end when absent.
json::Value& ensure_refs(json::Value& segment);

// Appends `material` (which must carry its `id`) to materials[list] and its
// id at the end of the segment's extra_material_refs. Returns the id.
std::string attach(json::Value& materials, std::string_view list, json::Value& segment, json::Value material);

// A member of a template record that an operation copies; absent is an
// InvalidInput naming the record: "transition record 'Mix' lacks the
// member 'path'". `what` is "transition", "animation", ...
const json::Value& record_member(const json::Value& record, std::string_view what, std::string_view name);

// A factor for a log line with a fixed number of decimals, rounded to the
// nearest: format_fixed(1.5, 2) == "1.50". Independent of the locale.
std::string format_fixed(double value, int decimals);

}  // namespace splicora::timeline
