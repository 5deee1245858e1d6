/*
 * Randomly reorders the segments of each main video track and rewrites their target starts so they
 * lie back to back from 0, each keeping its target duration.
 */
#include "operations/shuffle.h"
#include "base/texts.h"

#include "base/random.h"
#include "document/timeline.h"

#include <string>

namespace splicora::operations {

using json::Value;

bool shuffle(Value& data, const LogFunc& log_func) {
    bool modified = false;
    timeline::for_each_track(data, timeline::is_main_video, [&](Value& track, std::size_t) {
        Value* segs = track.array_if("segments");
        // Tracks with zero or one segment are left untouched and do not count as a change.
        if (!segs || segs->size() < 2) return;
        segs->shuffle(random_engine());
        std::int64_t position = 0;
        timeline::for_each_segment_of(track, [&](Value& segment, std::size_t) {
            // The length is read before the start is overwritten: lengths of 1, 2 and 5 s give
            // starts of 0, 1 and 3 s.
            const std::int64_t length = timeline::target_duration(segment);
            segment.object_at("target_timerange").set("start", position);
            position = timeline::add_time(position, length);
        });
        modified = true;
        log_func(tr("-> Đã xáo trộn ngẫu nhiên thứ tự ") + tr_count(segs->size(), " đoạn video."));
    });
    // Clips that overlapped under transitions now lie end to end.
    if (modified) timeline::cover_tracks(data);
    return modified;
}

}  // namespace splicora::operations
