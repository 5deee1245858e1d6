/*
 * Rewrites the main video tracks of a timeline document in place. It can make a random cut that
 * keeps 5–7 s stretches and drops random stretches between them, split clips evenly into parts of
 * at least 5 s, shuffle clip order, or mute clips. Each operation walks timeline::tracks, either
 * builds a new segment array or edits the existing one, and repacks target starts from 0 so clips
 * lie end to end. New pieces are copies of their clip passed through sanitize_segment. Only the
 * random cut recomputes the document's duration.
 */
#include "operations/clips.h"

#include "base/random.h"
#include "document/timeline.h"
#include "json/error.h"
#include "json/place.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace splicora {

using json::Place;
using json::Value;

namespace {

// Both values are in microseconds, the unit draw_piece_length scales to, so 5000000 is 5 s;
// kSplitLength picks which clips are split, and kMinPieceLength bounds how many pieces a random
// cut makes of one clip.
constexpr std::int64_t kSplitLength = 5000000;
constexpr std::int64_t kMinPieceLength = 5000000;

// A piece length of the random cut: 5 to 7 seconds in whole microseconds.
std::int64_t draw_piece_length() {
    return static_cast<std::int64_t>(uniform_real(5.0, 7.0) * static_cast<double>(timeline::kMicrosPerSecond));
}

// Rejects a reversed range before drawing, so the error names both values instead of passing them
// to uniform_int.
std::int64_t draw_skip_count(const RandomCutOptions& options) {
    if (options.min_skip > options.max_skip) {
        throw InvalidInput("min_skip " + std::to_string(options.min_skip) + " is greater than max_skip " +
                           std::to_string(options.max_skip));
    }
    return uniform_int(options.min_skip, options.max_skip);
}

void set_range(Value& segment, const char* range, std::int64_t start, std::int64_t duration) {
    Value& r = segment.object_at(range);
    r.set("start", start);
    r.set("duration", duration);
}

// The end of the last segment of every track with segments; 0 without any.
std::int64_t timeline_end_by_last_segments(Value& data) {
    std::int64_t end = 0;
    auto all = timeline::tracks(data);
    for (std::size_t i = 0; i < all.size(); ++i) {
        Place at_track("tracks", i);
        auto segs = timeline::segments(all[i]);
        if (segs.empty()) continue;
        // Only the last segment is read, which gives the track's end when its segments are in
        // timeline order, as the random cut leaves them.
        Place at_segment("segments", segs.size() - 1);
        end = std::max(end, timeline::target_end(segs.back()));
    }
    return end;
}

}  // namespace

// The transform and keyframes are reset unconditionally, while uniform_scale and
// extra_material_refs are replaced only when the segment already has them, so no member is added.
void sanitize_segment(Value& segment) {
    timeline::reset_clip_transform(segment);
    segment.set("common_keyframes", Value::array());
    if (segment.contains("uniform_scale")) {
        Value uniform = Value::object();
        uniform.set("on", true);
        uniform.set("value", 1.0);
        segment.set("uniform_scale", std::move(uniform));
    }
    if (segment.contains("extra_material_refs")) segment.set("extra_material_refs", Value::array());
}

// Cuts each main video track from its clips' source ranges. For a 20 s clip: keep 6 s (source 0–6,
// target 0–6), one 5.5 s skip moves the cursor to 11.5 s, keep 5.5 s (source 11.5–17, target
// 6–11.5), then a skip passes 20 s and the clip ends.
bool xu_ly_cat_video_ngau_nhien(Value& data, const RandomCutOptions& options, const LogFunc& log_func) {
    bool modified = false;
    auto all = timeline::tracks(data);
    for (std::size_t t = 0; t < all.size(); ++t) {
        Value& track = all[t];
        if (!timeline::is_main_video(track)) continue;
        Place at_track("tracks", t);
        Value pieces = Value::array();
        std::int64_t position = 0;
        auto segs = timeline::segments(track);
        for (std::size_t s = 0; s < segs.size(); ++s) {
            Place at_segment("segments", s);
            const Value& clip = segs[s];
            const std::int64_t source_start = clip.int_at("source_timerange", "start");
            const std::int64_t source_duration = clip.int_at("source_timerange", "duration");
            // Every kept piece except a clip's last is at least 5 s, so duration / 5 s bounds the
            // count; throwing here leaves this track unchanged, but main tracks before it are
            // already rewritten.
            if (source_duration / kMinPieceLength > timeline::kMaxPiecesPerClip) {
                throw json::DocumentError("a clip of " + std::to_string(source_duration) +
                                          " µs is too long to cut");
            }
            bool made_piece = false;
            for (std::int64_t cursor = 0; cursor < source_duration;) {
                std::int64_t keep = draw_piece_length();
                // Clamps the last piece to the clip's end: at cursor 17 s of a 20 s clip, a 6 s
                // draw keeps 3 s.
                if (cursor + keep > source_duration) keep = source_duration - cursor;
                Value piece = clip;
                piece.set("id", timeline::create_id());
                set_range(piece, "source_timerange", timeline::add_time(source_start, cursor), keep);
                // The target length is set equal to the source length kept.
                set_range(piece, "target_timerange", position, keep);
                sanitize_segment(piece);
                pieces.push_back(std::move(piece));
                made_piece = true;
                position = timeline::add_time(position, keep);
                cursor += keep;
                // Stretches past the clip's end change nothing; stop drawing there.
                const std::int64_t skips = draw_skip_count(options);
                for (std::int64_t k = 0; k < skips && cursor < source_duration; ++k) {
                    cursor = timeline::add_time(cursor, draw_piece_length());
                }
            }
            // Only a clip with a source duration of zero or less makes no piece; it is kept whole
            // with its old id and placed by its target duration.
            if (!made_piece) {
                Value copy = clip;
                sanitize_segment(copy);
                copy.object_at("target_timerange").set("start", position);
                position = timeline::add_time(position, timeline::target_duration(copy));
                pieces.push_back(std::move(copy));
            }
        }
        if (pieces.empty()) continue;
        const std::size_t count = pieces.size();
        track.set("segments", std::move(pieces));
        modified = true;
        log_func("-> Đã cắt random và làm sạch " + std::to_string(count) + " đoạn.");
    }
    // Recomputed only after a change, since dropped stretches shorten the timeline.
    if (modified) data.set("duration", timeline_end_by_last_segments(data));
    return modified;
}

bool xu_ly_chia_nho_video(Value& data, const LogFunc& log_func) {
    bool modified = false;
    auto all = timeline::tracks(data);
    for (std::size_t t = 0; t < all.size(); ++t) {
        Value& track = all[t];
        if (!timeline::is_main_video(track)) continue;
        Place at_track("tracks", t);
        Value pieces = Value::array();
        std::int64_t position = 0;
        auto segs = timeline::segments(track);
        for (std::size_t s = 0; s < segs.size(); ++s) {
            Place at_segment("segments", s);
            const Value& clip = segs[s];
            const std::int64_t length = timeline::target_duration(clip);
            // Clips of 5 s or less keep their ranges apart from the target start, and get a new
            // id.
            if (length <= kSplitLength) {
                Value copy = clip;
                copy.set("id", timeline::create_id());
                sanitize_segment(copy);
                copy.object_at("target_timerange").set("start", position);
                pieces.push_back(std::move(copy));
                position = timeline::add_time(position, length);
                continue;
            }
            // Floor division keeps each part at least 5 s. For 17 s: parts = 3, part_length =
            // 5666666, remainder = 2, so the last part is 5666668 and the parts sum to 17 s
            // exactly.
            const std::int64_t parts = std::max<std::int64_t>(1, length / kSplitLength);
            if (parts > timeline::kMaxPiecesPerClip) {
                throw json::DocumentError("a clip of " + std::to_string(length) + " µs is too long to split");
            }
            const std::int64_t part_length = length / parts;
            const std::int64_t remainder = length % parts;
            std::int64_t source_cursor = clip.int_at("source_timerange", "start");
            for (std::int64_t i = 0; i < parts; ++i) {
                const std::int64_t this_length = part_length + (i == parts - 1 ? remainder : 0);
                Value piece = clip;
                piece.set("id", timeline::create_id());
                set_range(piece, "source_timerange", source_cursor, this_length);
                set_range(piece, "target_timerange", position, this_length);
                sanitize_segment(piece);
                pieces.push_back(std::move(piece));
                source_cursor = timeline::add_time(source_cursor, this_length);
                position = timeline::add_time(position, this_length);
            }
        }
        if (pieces.empty()) continue;
        const std::size_t count = pieces.size();
        track.set("segments", std::move(pieces));
        modified = true;
        log_func("-> Đã băm nhỏ và RESET SẠCH SẼ " + std::to_string(count) + " đoạn.");
    }
    return modified;
}

// Shuffles in place on each main video track with two or more segments, then rewrites only target
// starts; ids, source ranges and other members stay, and nothing is sanitized.
bool xu_ly_sap_xep_ngau_nhien(Value& data, const LogFunc& log_func) {
    bool modified = false;
    auto all = timeline::tracks(data);
    for (std::size_t t = 0; t < all.size(); ++t) {
        Value& track = all[t];
        if (!timeline::is_main_video(track)) continue;
        Place at_track("tracks", t);
        Value* segs = track.array_if("segments");
        if (!segs || segs->size() < 2) continue;
        segs->shuffle(random_engine());
        std::int64_t position = 0;
        auto items = segs->items();
        for (std::size_t s = 0; s < items.size(); ++s) {
            Place at_segment("segments", s);
            const std::int64_t length = timeline::target_duration(items[s]);
            items[s].object_at("target_timerange").set("start", position);
            position = timeline::add_time(position, length);
        }
        modified = true;
        log_func("-> Đã xáo trộn ngẫu nhiên thứ tự " + std::to_string(items.size()) + " đoạn video.");
    }
    return modified;
}

// Mutes every segment of main tracks typed video or audio; returns true only if at least one
// segment was set.
bool xu_ly_tat_am_thanh_video(Value& data, const LogFunc& log_func) {
    std::size_t count = 0;
    auto all = timeline::tracks(data);
    for (std::size_t t = 0; t < all.size(); ++t) {
        Value& track = all[t];
        if (!(timeline::has_type(track, "video") || timeline::has_type(track, "audio")) || !timeline::is_main(track)) {
            continue;
        }
        Place at_track("tracks", t);
        auto segs = timeline::segments(track);
        for (std::size_t s = 0; s < segs.size(); ++s) {
            Place at_segment("segments", s);
            segs[s].set("volume", 0.0);
            ++count;
        }
    }
    if (count == 0) return false;
    log_func("-> Đã tắt âm thanh thành công cho " + std::to_string(count) + " đoạn clip.");
    return true;
}

}  // namespace splicora
