#include "operations/split.h"
#include "base/texts.h"

#include "document/timeline.h"
#include "json/error.h"
#include "json/place.h"

#include <algorithm>
#include <string>

namespace splicora::operations {

using json::Place;
using json::Value;

namespace {

constexpr std::int64_t kSplitLength = 5000000;

}  // namespace

bool split(Value& data, const LogFunc& log_func) {
    bool modified = false;
    timeline::for_each_track(data, timeline::is_main_video, [&](Value& track, std::size_t) {
        Value pieces = Value::array();
        std::int64_t position = 0;
        auto segs = timeline::segments(track);
        for (std::size_t s = 0; s < segs.size(); ++s) {
            Place at_segment("segments", s);
            const Value& clip = segs[s];
            const std::int64_t length = timeline::target_duration(clip);
            if (length <= kSplitLength) {
                Value copy = clip;
                copy.set("id", timeline::create_id());
                timeline::reset_segment(copy);
                copy.object_at("target_timerange").set("start", position);
                pieces.push_back(std::move(copy));
                position = timeline::add_time(position, length);
                continue;
            }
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
                timeline::set_time_range(piece, "source_timerange", source_cursor, this_length);
                timeline::set_time_range(piece, "target_timerange", position, this_length);
                timeline::reset_segment(piece);
                pieces.push_back(std::move(piece));
                source_cursor = timeline::add_time(source_cursor, this_length);
                position = timeline::add_time(position, this_length);
            }
        }
        if (pieces.empty()) return;
        const std::size_t count = pieces.size();
        track.set("segments", std::move(pieces));
        modified = true;
        log_func(tr("-> Đã băm nhỏ và RESET SẠCH SẼ ") + tr_count(count, " đoạn."));
    });
    return modified;
}

}  // namespace splicora::operations
