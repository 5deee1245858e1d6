/*
 * Splits each main video clip longer than 5 s into equal pieces with timeline::play_part, and
 * copies shorter clips with only a new id and a reset; each track's segments are then replaced by
 * the pieces. One SpeedKeeper over the whole document gives each piece its clip's speed.
 * Transition run-on flags are read per track before its segments are replaced and are carried to
 * each clip's last piece, so that end_where_next_begins can trim that piece afterwards.
 */
#include "operations/split.h"
#include "base/texts.h"

#include "document/timeline.h"
#include "json/error.h"

#include <algorithm>
#include <string>

namespace splicora::operations {

using json::Value;

namespace {

// 5 s in microseconds: both the length above which a clip is split and the shortest part.
constexpr std::int64_t kSplitLength = 5000000;

}  // namespace

bool split(Value& data, const LogFunc& log_func) {
    bool modified = false;
    timeline::SpeedKeeper speeds(data);
    timeline::for_each_track(data, timeline::is_main_video, [&](Value& track, std::size_t) {
        // Indexed like for_each_segment_of's s, and read from the track before its segments are
        // replaced.
        const std::vector<bool> ran_on = timeline::ran_on_by_transition(data, track);
        Value pieces = Value::array();
        // Per piece: whether it ends its clip, and the clip ran on into the
        // next under a transition the reset drops.
        std::vector<bool> piece_ran_on;
        timeline::for_each_segment_of(track, [&](const Value& clip, std::size_t s) {
            const std::int64_t length = timeline::target_duration(clip);
            if (length <= kSplitLength) {
                Value copy = clip;
                copy.set("id", timeline::create_id());
                timeline::reset_segment(copy);
                speeds.keep(clip, copy);
                pieces.push_back(std::move(copy));
                piece_ran_on.push_back(ran_on[s]);
                return;
            }
            // Integer division rounds down, so each part is at least 5 s: 17 s gives 3 parts of
            // 5666666 µs, and the last takes the 2 µs remainder (5666668).
            const std::int64_t parts = std::max<std::int64_t>(1, length / kSplitLength);
            if (parts > timeline::kMaxPiecesPerClip) {
                throw json::DocumentError("a clip of " + std::to_string(length) + " µs is too long to split");
            }
            const std::int64_t part_length = length / parts;
            const std::int64_t remainder = length % parts;
            const timeline::ClipTimes times = timeline::ClipTimes::of(clip);
            std::int64_t offset = 0;
            for (std::int64_t i = 0; i < parts; ++i) {
                const std::int64_t this_length = part_length + (i == parts - 1 ? remainder : 0);
                Value piece = clip;
                piece.set("id", timeline::create_id());
                timeline::play_part(piece, times, offset, offset + this_length);
                timeline::reset_segment(piece);
                speeds.keep(clip, piece);
                pieces.push_back(std::move(piece));
                // Only a clip's last piece inherits its run-on, since the earlier pieces end
                // exactly where the next piece begins.
                piece_ran_on.push_back(i == parts - 1 && ran_on[s]);
                offset += this_length;
            }
        });
        if (pieces.empty()) return;
        const std::size_t count = pieces.size();
        track.set("segments", std::move(pieces));
        // Trims only the pieces flagged in piece_ran_on, now that the segments are the pieces.
        timeline::end_where_next_begins(track, piece_ran_on);
        modified = true;
        log_func(tr("-> Đã băm nhỏ và RESET SẠCH SẼ ") + tr_count(count, " đoạn."));
    });
    return modified;
}

}  // namespace splicora::operations
