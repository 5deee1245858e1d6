/*
 * Cuts each main video track into random pieces. For every clip, a cursor walks through its source
 * range: it keeps a piece of a drawn 5–7 s length, then jumps past a drawn number of 5–7 s
 * stretches. Each piece gets a new id and is reset. The pieces are laid end to end from 0, so
 * target times are rebuilt, not kept, and the dropped stretches leave no gaps. Afterwards the
 * document's duration is recomputed from the last segment of every track, and results differ from
 * run to run.
 */
#include "operations/random_cut.h"
#include "base/texts.h"

#include "base/random.h"
#include "document/timeline.h"
#include "json/error.h"

#include <algorithm>
#include <string>

namespace splicora::operations {

using json::Value;

namespace {

// 5 s in microseconds, the shortest drawn piece; it is used only to bound how many pieces a clip
// can yield before any cutting starts.
constexpr std::int64_t kMinPieceLength = 5000000;

// A piece length of the random cut: 5 to 7 seconds in whole microseconds.
std::int64_t draw_piece_length() {
    // The cast drops the fractional microsecond, so a draw of 5.4999999 s becomes a whole number
    // of microseconds just under 5.5 s.
    return static_cast<std::int64_t>(uniform_real(5.0, 7.0) * static_cast<double>(timeline::kMicrosPerSecond));
}

// Drawn once per kept piece, so the check runs at the first piece of the first clip with a
// positive source length; a document whose main clips all have zero length never reaches it.
std::int64_t draw_skip_count(const RandomCutOptions& options) {
    if (options.min_skip > options.max_skip) {
        throw InvalidInput("min_skip " + std::to_string(options.min_skip) + " is greater than max_skip " +
                           std::to_string(options.max_skip));
    }
    return uniform_int(options.min_skip, options.max_skip);
}

// The end of the last segment of every track with segments; 0 without any.
std::int64_t timeline_end_by_last_segments(Value& data) {
    std::int64_t end = 0;
    timeline::for_each_track(data, timeline::any_track, [&](Value& track, std::size_t) {
        auto segs = timeline::segments(track);
        if (segs.empty()) return;
        const timeline::SegmentPlace at_last(segs.size() - 1);
        // Takes the end of the back segment rather than the largest end in the track.
        end = std::max(end, timeline::target_end(segs.back()));
    });
    return end;
}

}  // namespace

bool random_cut(Value& data, const RandomCutOptions& options, const LogFunc& log_func) {
    bool modified = false;
    timeline::for_each_track(data, timeline::is_main_video, [&](Value& track, std::size_t) {
        Value pieces = Value::array();
        std::int64_t position = 0;
        timeline::for_each_segment_of(track, [&](const Value& clip, std::size_t) {
            const std::int64_t source_start = clip.int_at("source_timerange", "start");
            const std::int64_t source_duration = clip.int_at("source_timerange", "duration");
            // Every piece but the last is at least kMinPieceLength long, so this quotient bounds
            // the piece count; main tracks already rewritten stay rewritten when this throws.
            if (source_duration / kMinPieceLength > timeline::kMaxPiecesPerClip) {
                throw json::DocumentError("a clip of " + std::to_string(source_duration) +
                                          " µs is too long to cut");
            }
            bool made_piece = false;
            // Example: a 20 s source, keep 6 s, skip one 5.5 s stretch (cursor 11.5 s), keep 6 s
            // (cursor 17.5 s); the next skip passes 20 s and ends the loop, leaving two 6 s pieces
            // at 0 and 6 s.
            for (std::int64_t cursor = 0; cursor < source_duration;) {
                std::int64_t keep = draw_piece_length();
                if (cursor + keep > source_duration) keep = source_duration - cursor;
                Value piece = clip;
                piece.set("id", timeline::create_id());
                // The source window follows the cursor, while the target window follows the
                // running position.
                timeline::set_time_range(piece, "source_timerange", timeline::add_time(source_start, cursor), keep);
                timeline::set_time_range(piece, "target_timerange", position, keep);
                timeline::reset_segment(piece);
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
            // The loop makes a piece whenever it runs at all, so only a clip with a source
            // duration of 0 or less comes here; it keeps its own target duration.
            if (!made_piece) {
                Value copy = clip;
                timeline::reset_segment(copy);
                copy.object_at("target_timerange").set("start", position);
                position = timeline::add_time(position, timeline::target_duration(copy));
                pieces.push_back(std::move(copy));
            }
        });
        // Empty only for a track without segments, which is left as it was and does not count as a
        // change.
        if (pieces.empty()) return;
        const std::size_t count = pieces.size();
        track.set("segments", std::move(pieces));
        modified = true;
        log_func(tr("-> Đã cắt random và làm sạch ") + tr_count(count, " đoạn."));
    });
    if (!modified) throw CannotDo(tr("Không tìm thấy Video để cắt."), tr("không có video để cắt"));
    data.set("duration", timeline_end_by_last_segments(data));
    return true;
}

}  // namespace splicora::operations
