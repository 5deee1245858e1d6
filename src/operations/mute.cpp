#include "operations/mute.h"

#include "document/timeline.h"
#include "json/place.h"

#include <string>

namespace splicora::operations {

using json::Place;
using json::Value;

bool mute(Value& data, const LogFunc& log_func) {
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

}  // namespace splicora::operations
