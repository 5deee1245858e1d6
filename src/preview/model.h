// What a draft's timeline looks like, ready to be drawn: its tracks in
// document order and, for every segment, where it sits, what it shows and
// what decorates it.
//
//   tracks[0] video  [clip_01.mp4  ◆][clip_02.mp4 ▸ ◇ ◇][clip_03.mp4]
//   tracks[1] text        [Xin chào]        [Tạm biệt]
//   tracks[2] effect [Glitch··············]
//                     ◆ transition to the next clip  ▸ in animation  ◇ keyframes
//
// The model is built once from a parsed document, looking materials up
// through MaterialIndex, and keeps copies of what it shows: the document
// may be dropped afterwards. Building never fails on an odd document: a
// segment that cannot be placed (no target_timerange, times that are not
// whole numbers) is left out, a decoration that cannot be read is not
// shown, and each such place gets one line in `problems`
// ("tracks[2].segments[5]: member 'target_timerange' missing; not drawn").
#pragma once

#include "base/times.h"
#include "json/value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace splicora {

// Where a segment's own material (material_id) was found.
enum class MaterialKind : std::uint8_t {
    None,     // material_id absent or empty
    Video,    // materials.videos, type other than "photo"
    Photo,    // materials.videos, type "photo"
    Audio,    // materials.audios
    Text,     // materials.texts or materials.text_templates
    Effect,   // materials.video_effects
    Filter,   // materials.effects (filters and adjustments)
    Sticker,  // materials.stickers
    Unknown,  // an id that names no entry of those lists
};
// "video", "photo", "audio", "text", "effect", "filter", "sticker",
// "unknown", "none".
const char* material_kind_name(MaterialKind kind);

enum class AnimationKind : std::uint8_t { In, Out, Combo, Other };

struct SegmentAnimation {
    AnimationKind kind = AnimationKind::Other;
    std::int64_t start = 0;     // µs from the start of the segment
    std::int64_t duration = 0;  // µs
    std::string name;
};

struct SegmentTransition {
    std::string name;
    std::int64_t duration = 0;  // µs; 0 when the material names none
};

struct TimelineSegment {
    std::size_t index = 0;      // position in the track's `segments`
    std::string id;             // the segment's own id; empty when it has none
    std::int64_t start = 0;     // target_timerange, µs
    std::int64_t duration = 0;
    std::int64_t end() const { return start + duration; }
    MaterialKind kind = MaterialKind::None;
    std::string name;           // the material's display name (file name, text, effect name)
    double speed = 1.0;
    bool muted = false;         // volume 0
    // Keyframe times as offsets from the segment's start, each once,
    // ascending; keyframe_points counts every point of every group.
    std::vector<std::int64_t> keyframes;
    std::size_t keyframe_points = 0;
    std::vector<SegmentAnimation> animations;
    std::optional<SegmentTransition> transition;  // into the next segment of the track
    std::vector<std::string> effects;             // video effects attached to the clip
};

struct TimelineTrack {
    std::size_t index = 0;  // position in the document's `tracks`
    std::string type;       // as the document spells it; empty when absent
    std::optional<std::int64_t> flag;  // absent reads as 0; nothing when not a number
    bool main = true;       // flag 0 or absent
    std::string name;
    std::vector<TimelineSegment> segments;  // document order; only those that could be placed
    std::int64_t end = 0;                   // latest segment end

    // The segment drawn at `time` (the last one to start at or before it,
    // among those still running), or nothing.
    const TimelineSegment* segment_at(std::int64_t time) const;

    // Positions in `segments` by start time, and the latest end up to each:
    // what segment_at searches.
    std::vector<std::uint32_t> by_start;
    std::vector<std::int64_t> end_so_far;
};

// The counts of one track, as `splicora-cli show` prints them.
struct TrackSummary {
    std::size_t segments = 0;
    std::int64_t length = 0;  // sum of the segments' durations, µs
    std::size_t muted = 0;
    std::size_t keyframes = 0;    // keyframe points
    std::size_t transitions = 0;
    std::size_t effects = 0;      // effect segments and effects attached to clips
    std::size_t animations = 0;   // animation entries
};
TrackSummary summarise(const TimelineTrack& track);
// What a creator calls the track, in the chosen language: "video",
// "video (lớp phủ)" / "video (overlay)" for a video track above the main one,
// "âm thanh" / "audio", "chữ" / "text", ...; a type not known here is named
// as the document names it.
std::string track_words(const TimelineTrack& track);
// "#1 video" (its place from 1, and track_words()).
std::string track_title(const TimelineTrack& track);

struct TimelineModel {
    std::int64_t duration = 0;  // the document's `duration`; 0 when absent or not a whole number
    std::int64_t end = 0;       // latest segment end over every track
    // The length a picture shows: the longer of the two.
    std::int64_t span() const { return duration > end ? duration : end; }
    std::vector<TimelineTrack> tracks;  // document order, every track that is an object

    static constexpr std::size_t kMaxProblemLines = 20;
    std::vector<std::string> problems;  // the first kMaxProblemLines, one line each
    std::size_t problem_count = 0;      // all of them
    std::size_t left_out = 0;           // segments and tracks not drawn

    std::size_t segment_count() const;
};

// The counts of every track of a timeline together.
TrackSummary summarise(const TimelineModel& model);

// Builds the model of a parsed draft document. A document that is not an
// object gives an empty model with one problem.
TimelineModel build_timeline_model(const json::Value& document);

// ---- times as people read them ----

// The spacing of a time ruler `width` units wide over `span` µs: the
// smallest of 0.1 s, 0.2 s, 0.5 s, 1 s, 2 s, 5 s, 10 s, 15 s, 30 s, 1 min,
// 2, 5, 10, 15, 30 min, 1 h, 2, 3, 6, 12, 24 h that keeps ticks at least
// `min_gap` units apart.
std::int64_t ruler_step(std::int64_t span, double width, double min_gap);
// A tick's label: whole seconds as "1:05" ("1:02:03"), finer steps with
// tenths ("0:01.5").
std::string ruler_label(std::int64_t micros, std::int64_t step);

// "1 track", "3 tracks": a count and its noun, plural but for one.
std::string counted(std::size_t n, std::string_view noun);

// The colour of a track type in both pictures, 0xRRGGBB.
std::uint32_t track_colour(std::string_view type);

}  // namespace splicora
