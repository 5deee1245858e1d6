#include "operations/length_sync.h"
#include "base/texts.h"

#include "document/timeline.h"
#include "json/error.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace splicora::operations {

using json::Value;

namespace {


std::int64_t difference(std::int64_t a, std::int64_t b) {
    std::int64_t d = 0;
    if (__builtin_sub_overflow(a, b, &d)) {
        throw json::DocumentError("time values out of range (" + std::to_string(a) + " - " + std::to_string(b) + ")");
    }
    return d;
}

// An object member that CapCut may write as null: absent and null give
// nullptr, another kind is an error.
Value* object_or_null(Value& owner, std::string_view name) {
    Value* v = owner.find(name);
    if (!v || v->is_null()) return nullptr;
    return owner.object_if(name);
}

// The end of a segment as the sync measures it: absent parts count as 0.
std::int64_t measured_end(const Value& segment) {
    const Value* range = segment.object_if("target_timerange");
    if (!range) return 0;
    return timeline::add_time(range->int_or("start", 0), range->int_or("duration", 0));
}

// The latest end over every segment of every track of the type, or 0.
std::int64_t latest_end(Value& data, std::string_view type) {
    std::int64_t end = 0;
    timeline::for_each_segment(data, timeline::of_type(type), [&](Value& segment, std::size_t, std::size_t) {
        end = std::max(end, measured_end(segment));
    });
    return end;
}

// The timeline lasts until `end`, or as long as a track that the sync
// leaves playing on after it (subtitles, say).
void set_duration(Value& data, std::int64_t end) {
    timeline::for_each_segment(data, timeline::any_track, [&](Value& segment, std::size_t, std::size_t) {
        end = std::max(end, measured_end(segment));
    });
    data.set("duration", end);
}

bool cut_to_audio(Value& data, std::int64_t audio_end, const LogFunc& log_func) {
    bool modified = false;
    const auto cut_tracks = [](const Value& track) {
        return timeline::has_type(track, "video") || timeline::has_type(track, "effect") ||
               timeline::has_type(track, "sticker") || timeline::has_type(track, "filter");
    };
    // A clip that starts where the music ends, or later, would be left with
    // no length at all: it goes. Tracks to cut that hold a list of segments:
    const auto cut_list = [&](const Value& track) { return cut_tracks(track) && track.array_if("segments"); };
    timeline::for_each_track(data, cut_list, [&](Value& track, std::size_t) {
        const std::size_t dropped = track.array_at("segments").remove_if([&](const Value& segment) {
            const Value* target = segment.is_object() ? segment.find("target_timerange") : nullptr;
            return target && target->is_object() && target->int_or("start", 0) >= audio_end;
        });
        if (dropped) modified = true;
    });
    timeline::for_each_segment(data, cut_tracks, [&](Value& segment, std::size_t, std::size_t) {
        if (measured_end(segment) <= audio_end) return;
        Value& target = segment.object_at("target_timerange");
        const std::int64_t length = std::max<std::int64_t>(0, difference(audio_end, target.int_or("start", 0)));
        const std::int64_t was = target.int_or("duration", 0);
        target.set("duration", length);
        if (Value* source = object_or_null(segment, "source_timerange")) {
            // What the clip played of its source until then, at its own speed.
            const timeline::ClipTimes times{0, was, 0, source->int_or("duration", was)};
            source->set("duration", times.source_at(length));
        }
        if (Value* algorithm = object_or_null(segment, "video_algorithm")) {
            if (Value* range = object_or_null(*algorithm, "time_range")) range->set("duration", length);
        }
        modified = true;
    });
    set_duration(data, audio_end);
    log_func(tr("-> Đã cắt ngắn video và hiệu ứng khớp với nhạc."));
    return modified;
}

bool speed_up_to_audio(Value& data, std::int64_t audio_end, std::int64_t video_end, const LogFunc& log_func) {
    const double ratio = static_cast<double>(video_end) / static_cast<double>(audio_end);
    bool modified = false;
    timeline::for_each_segment(data, timeline::is_video, [&](Value& segment, std::size_t, std::size_t) {
        Value& target = segment.object_at("target_timerange");
        const double start = static_cast<double>(target.int_at("start"));
        const double duration = static_cast<double>(target.int_at("duration"));
        // Dividing by a ratio above 1 keeps both within range.
        target.set("start", static_cast<std::int64_t>(start / ratio));
        target.set("duration", static_cast<std::int64_t>(duration / ratio));
        segment.set("speed", segment.number_or("speed", 1.0) * ratio);
        modified = true;
    });
    set_duration(data, audio_end);
    log_func(tr("-> Đã tăng tốc video tỉ lệ x") + timeline::format_fixed(ratio, 2) + tr(" để khớp nhạc."));
    return modified;
}

// One copy of a loop: template `source` placed at `start` for `length`.
struct LoopCopy {
    std::size_t source;
    std::int64_t start;
    std::int64_t length;
};

// The copies that fill [from, to) with the templates in turn, the last one
// shortened to end at `to`; nothing when a whole pass of the templates does
// not move the pointer on (every template lasts 0 or less), which would
// never end. More than `allowed` copies is a broken document.
std::optional<std::vector<LoopCopy>> plan_loop(const std::vector<std::int64_t>& lengths, std::int64_t from,
                                               std::int64_t to, std::int64_t allowed) {
    std::vector<LoopCopy> copies;
    std::int64_t p = from;
    while (p < to) {
        const std::int64_t pass_start = p;
        for (std::size_t i = 0; i < lengths.size() && p < to; ++i) {
            if (static_cast<std::int64_t>(copies.size()) >= allowed) {
                throw json::DocumentError("filling " + std::to_string(difference(to, from)) +
                                          " µs would take more than " + std::to_string(timeline::kMaxPiecesPerClip) +
                                          " copies of clips");
            }
            const std::int64_t length = std::min(lengths[i], difference(to, p));
            copies.push_back({i, p, length});
            p = timeline::add_time(p, length);
        }
        if (p < to && p <= pass_start) return std::nullopt;
    }
    return copies;
}

std::string skip_line(std::string_view type, std::size_t track_index) {
    return tr("-> Bỏ qua track ") + std::string(type) + tr(" thứ ") + std::to_string(track_index + 1) +
           tr(": các đoạn đều dài 0 giây hoặc âm, không thể lặp.");
}

// Loops every non-empty track of `type` from `from` until `to`; `make_copy`
// turns a template and its place into the copy appended to the track. Every
// track is planned before any is changed, and all of them together get at
// most timeline::kMaxPiecesPerClip copies.
template <class MakeCopy>
bool loop_tracks(Value& data, std::string_view type, std::int64_t from, std::int64_t to, const LogFunc& log_func,
                 MakeCopy make_copy) {
    struct Plan {
        std::size_t track;
        std::optional<std::vector<LoopCopy>> copies;  // nothing: the track is skipped
    };
    std::vector<Plan> plans;
    std::int64_t planned = 0;
    timeline::for_each_track(data, timeline::of_type(type), [&](Value& track, std::size_t t) {
        std::vector<std::int64_t> lengths;
        timeline::for_each_segment_of(
            track, [&](const Value& segment, std::size_t) { lengths.push_back(timeline::target_duration(segment)); });
        if (lengths.empty()) return;
        Plan plan{t, plan_loop(lengths, from, to, timeline::kMaxPiecesPerClip - planned)};
        if (plan.copies) planned += static_cast<std::int64_t>(plan.copies->size());
        plans.push_back(std::move(plan));
    });
    bool modified = false;
    for (const Plan& plan : plans) {
        if (!plan.copies) {
            log_func(skip_line(type, plan.track));
            continue;
        }
        timeline::visit_track(data, plan.track, [&](Value& track, std::size_t) {
            Value& segs = track.array_at("segments");
            // The templates stay at the front of the list; copies go after them.
            segs.reserve(segs.size() + plan.copies->size());
            for (const LoopCopy& copy : *plan.copies) {
                const timeline::SegmentPlace at_template(copy.source);
                Value made = make_copy(segs[copy.source], copy);
                segs.push_back(std::move(made));
            }
        });
        modified = true;
    }
    return modified;
}

bool loop_audio(Value& data, std::int64_t audio_end, std::int64_t video_end, const LogFunc& log_func) {
    const bool modified =
        loop_tracks(data, "audio", audio_end, video_end, log_func, [](const Value& tmpl, const LoopCopy& copy) {
            Value made = tmpl;
            made.set("id", std::string(tmpl.string_at("id")) + "_loop_" + std::to_string(copy.start));
            Value& target = made.object_at("target_timerange");
            target.set("start", copy.start);
            target.set("duration", copy.length);
            return made;
        });
    set_duration(data, video_end);
    log_func(tr("-> Đã lặp lại Audio phủ kín Timeline video."));
    return modified;
}

bool loop_video(Value& data, std::int64_t audio_end, std::int64_t video_end, const LogFunc& log_func) {
    const bool modified =
        loop_tracks(data, "video", video_end, audio_end, log_func, [](const Value& tmpl, const LoopCopy& copy) {
            Value made = tmpl;
            made.set("id", timeline::create_id());
            Value& target = made.object_at("target_timerange");
            const std::int64_t template_length = target.int_at("duration");
            target.set("start", copy.start);
            if (copy.length != template_length && template_length > 0) {
                if (Value* source = object_or_null(made, "source_timerange")) {
                    const double part = static_cast<double>(copy.length) / static_cast<double>(template_length);
                    source->set("duration",
                                static_cast<std::int64_t>(static_cast<double>(source->int_at("duration")) * part));
                }
            }
            target.set("duration", copy.length);
            if (made.contains("extra_material_refs")) made.set("extra_material_refs", Value::array());
            return made;
        });
    set_duration(data, audio_end);
    log_func(tr("-> Đã lặp lại Video cho khớp nhạc."));
    return modified;
}

}  // namespace

SyncMode select_sync_mode(std::string_view mode_text) {
    if (mode_text.find("Cắt") != std::string_view::npos) return SyncMode::Cut;
    if (mode_text.find("Tăng tốc") != std::string_view::npos) return SyncMode::SpeedUp;
    // The same box in English.
    if (mode_text.find("Trim") != std::string_view::npos) return SyncMode::Cut;
    if (mode_text.find("Speed up") != std::string_view::npos) return SyncMode::SpeedUp;
    if (mode_text.find("Loop Audio") != std::string_view::npos) return SyncMode::LoopAudio;
    if (mode_text.find("Loop Video") != std::string_view::npos) return SyncMode::LoopVideo;
    return SyncMode::None;
}

bool sync(Value& data, SyncMode mode, const LogFunc& log_func) {
    const std::int64_t audio_end = latest_end(data, "audio");
    const std::int64_t video_end = latest_end(data, "video");
    if (audio_end == 0) {
        throw CannotDo(tr("Lỗi: Không tìm thấy âm thanh để làm chuẩn!"), tr("không có âm thanh để làm chuẩn"));
    }
    switch (mode) {
        case SyncMode::Cut:
            if (video_end > audio_end) return cut_to_audio(data, audio_end, log_func);
            log_func(tr("Video ngắn hơn nhạc -> Tự động chuyển sang Loop Video."));
            return sync(data, SyncMode::LoopVideo, log_func);
        case SyncMode::SpeedUp:
            if (video_end > audio_end) return speed_up_to_audio(data, audio_end, video_end, log_func);
            log_func(tr("Video ngắn hơn nhạc (Không thể tăng tốc) -> Tự động chuyển sang Loop Video."));
            return sync(data, SyncMode::LoopVideo, log_func);
        case SyncMode::LoopAudio:
            if (audio_end < video_end) return loop_audio(data, audio_end, video_end, log_func);
            log_func(tr("Âm thanh đã dài hơn video, không cần Loop."));
            return false;
        case SyncMode::LoopVideo:
            if (video_end < audio_end) return loop_video(data, audio_end, video_end, log_func);
            log_func(tr("Video đã đủ dài, không cần lặp."));
            return false;
        case SyncMode::None:
            break;
    }
    return false;
}

}  // namespace splicora::operations
