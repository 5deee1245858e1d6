/*
 * Sets volume 0.0 on every segment of tracks that are main and of type video or audio, and counts
 * them. With no such segment it returns false and logs nothing; otherwise it logs the count.
 */
#include "operations/mute.h"
#include "base/texts.h"

#include "document/timeline.h"

#include <string>

namespace splicora::operations {

using json::Value;

bool mute(Value& data, const LogFunc& log_func) {
    std::size_t count = 0;
    const auto main_video_or_audio = [](const Value& track) {
        return (timeline::has_type(track, "video") || timeline::has_type(track, "audio")) && timeline::is_main(track);
    };
    timeline::for_each_segment(data, main_video_or_audio, [&](Value& segment, std::size_t, std::size_t) {
        segment.set("volume", 0.0);
        ++count;
    });
    if (count == 0) return false;
    log_func(tr("-> Đã tắt âm thanh thành công cho ") + tr_count(count, " đoạn clip."));
    return true;
}

}  // namespace splicora::operations
