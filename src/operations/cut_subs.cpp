#include "operations/cut_subs.h"
#include "base/texts.h"

#include "document/timeline.h"
#include "json/error.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <span>
#include <string>
#include <vector>

namespace splicora::operations {

using json::Value;

namespace {

// A stretch of the timeline: [start, end).
struct Stretch {
    std::int64_t start;
    std::int64_t end;
};

// One piece to make: clip `clip` of the track cut to [from, to).
struct Cut {
    std::size_t clip;
    std::int64_t from;
    std::int64_t to;
};

std::int64_t difference(std::int64_t a, std::int64_t b) {
    std::int64_t d = 0;
    if (__builtin_sub_overflow(a, b, &d)) {
        throw json::DocumentError("time values out of range (" + std::to_string(a) + " - " + std::to_string(b) + ")");
    }
    return d;
}

// The text clips with a time range, in track and list order.
std::vector<Stretch> collect_guide(Value& data) {
    std::vector<Stretch> guide;
    timeline::for_each_segment(data, timeline::of_type("text"), [&](Value& segment, std::size_t, std::size_t) {
        const Value* range = segment.object_if("target_timerange");
        if (!range) return;
        const std::int64_t start = range->int_at("start");
        guide.push_back({start, timeline::add_time(start, range->int_at("duration"))});
    });
    return guide;
}

void push_cut(std::vector<Cut>& cuts, Cut cut) {
    if (static_cast<std::int64_t>(cuts.size()) >= timeline::kMaxPiecesPerClip) {
        throw json::DocumentError("cutting along the subtitles would make more than " +
                                  std::to_string(timeline::kMaxPiecesPerClip) + " pieces of one track");
    }
    cuts.push_back(cut);
}

// Normal: every clip cut at each boundary strictly inside it; nothing dropped.
std::vector<Cut> normal_cuts(const std::vector<Stretch>& clips, const std::vector<std::int64_t>& bounds) {
    std::vector<Cut> cuts;
    for (std::size_t c = 0; c < clips.size(); ++c) {
        const auto [vs, ve] = clips[c];
        std::int64_t from = vs;
        auto it = std::upper_bound(bounds.begin(), bounds.end(), vs);
        for (; it != bounds.end() && *it < ve; ++it) {
            push_cut(cuts, {c, from, *it});
            from = *it;
        }
        push_cut(cuts, {c, from, ve});
    }
    return cuts;
}

// The clips that may overlap a guide range, found without looking at every
// clip: clips ordered by start, and a tree holding the latest end of each
// run of them. Asking for the clips with start < e and end > s visits only
// the branches that hold one.
class OverlapIndex {
public:
    explicit OverlapIndex(const std::vector<Stretch>& clips) : order_(clips.size()) {
        std::iota(order_.begin(), order_.end(), std::size_t{0});
        std::stable_sort(order_.begin(), order_.end(),
                         [&](std::size_t a, std::size_t b) { return clips[a].start < clips[b].start; });
        starts_.reserve(order_.size());
        for (std::size_t i : order_) starts_.push_back(clips[i].start);
        while (leaves_ < order_.size()) leaves_ *= 2;
        latest_end_.assign(2 * leaves_, std::numeric_limits<std::int64_t>::min());
        for (std::size_t i = 0; i < order_.size(); ++i) latest_end_[leaves_ + i] = clips[order_[i]].end;
        for (std::size_t n = leaves_ - 1; n >= 1; --n) {
            latest_end_[n] = std::max(latest_end_[2 * n], latest_end_[2 * n + 1]);
        }
    }

    // Indices (in list order) of the clips with start < range.end and end > range.start.
    void candidates(const Stretch& range, std::vector<std::size_t>& out) {
        out.clear();
        const auto limit =
            static_cast<std::size_t>(std::lower_bound(starts_.begin(), starts_.end(), range.end) - starts_.begin());
        if (limit == 0) return;
        // Depth first over the nodes that cover leaves [0, limit) and hold a late enough end.
        stack_.assign(1, Node{1, 0, leaves_});
        while (!stack_.empty()) {
            const Node n = stack_.back();
            stack_.pop_back();
            if (n.first >= limit || latest_end_[n.index] <= range.start) continue;
            if (n.width == 1) {
                out.push_back(order_[n.first]);
                continue;
            }
            const std::size_t half = n.width / 2;
            stack_.push_back({2 * n.index + 1, n.first + half, half});
            stack_.push_back({2 * n.index, n.first, half});
        }
        std::sort(out.begin(), out.end());
    }

private:
    struct Node {
        std::size_t index;  // 1 is the root; children 2i and 2i + 1
        std::size_t first;  // first leaf under it
        std::size_t width;  // leaves under it
    };

    std::vector<std::size_t> order_;  // clip indices by start
    std::vector<std::int64_t> starts_;
    std::size_t leaves_ = 1;
    std::vector<std::int64_t> latest_end_;
    std::vector<Node> stack_;
};

// Merge: for every guide range in start order, the overlap with each clip
// in list order, when it lasts at least kShortestMergePiece. Where text
// clips overlap in time (a title over the subtitles), their stretches of
// one clip overlap too: each clip's stretches are then cut at every one of
// their ends, so that every bit of video under text is kept once, in
// pieces that lie end to end; a bit shorter than kShortestMergePiece
// between two such ends joins the piece before it (or, first, after it).
std::vector<Cut> merge_cuts(const std::vector<Stretch>& clips, const std::vector<Stretch>& ranges) {
    std::vector<Cut> cuts;
    if (clips.empty()) return cuts;
    OverlapIndex index(clips);
    std::vector<std::size_t> found;
    for (const Stretch& range : ranges) {
        index.candidates(range, found);
        for (std::size_t c : found) {
            const std::int64_t from = std::max(clips[c].start, range.start);
            const std::int64_t to = std::min(clips[c].end, range.end);
            if (to < from || difference(to, from) < kShortestMergePiece) continue;
            push_cut(cuts, {c, from, to});
        }
    }
    // Stretches of one clip that overlap: cut apart at their ends.
    std::stable_sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) {
        return a.clip != b.clip ? a.clip < b.clip : a.from < b.from;
    });
    std::vector<Cut> apart;
    apart.reserve(cuts.size());
    for (std::size_t i = 0; i < cuts.size();) {
        // A run of stretches of one clip that overlap one another.
        std::size_t j = i + 1;
        std::int64_t run_end = cuts[i].to;
        while (j < cuts.size() && cuts[j].clip == cuts[i].clip && cuts[j].from < run_end) {
            run_end = std::max(run_end, cuts[j].to);
            ++j;
        }
        if (j == i + 1) {
            apart.push_back(cuts[i]);
        } else {
            std::vector<std::int64_t> points;
            for (std::size_t k = i; k < j; ++k) {
                points.push_back(cuts[k].from);
                points.push_back(cuts[k].to);
            }
            std::sort(points.begin(), points.end());
            points.erase(std::unique(points.begin(), points.end()), points.end());
            const std::size_t first = apart.size();
            for (std::size_t k = 0; k + 1 < points.size(); ++k) {
                const Cut bit{cuts[i].clip, points[k], points[k + 1]};
                if (apart.size() > first && difference(bit.to, bit.from) < kShortestMergePiece) {
                    apart.back().to = bit.to;
                } else if (apart.size() > first && difference(apart.back().to, apart.back().from) < kShortestMergePiece) {
                    apart.back().to = bit.to;  // the first bit was short
                } else {
                    apart.push_back(bit);
                }
            }
        }
        i = j;
    }
    // In the order of the timeline; pieces of clips that start together in
    // the order of the clips.
    std::stable_sort(apart.begin(), apart.end(), [](const Cut& a, const Cut& b) { return a.from < b.from; });
    return apart;
}

// Gives `piece` (a copy of the clip `clip` describes) its own id, the
// stretch [from, to) of the timeline with what the clip played there (at
// the clip's own speed), and no references.
void shape_piece(Value& piece, const timeline::ClipTimes& clip, std::int64_t from, std::int64_t to) {
    piece.set("id", timeline::create_id());
    timeline::play_part(piece, clip, difference(from, clip.start), difference(to, clip.start));
    if (piece.contains("extra_material_refs")) piece.set("extra_material_refs", Value::array());
}

// The pieces, in the order of the cuts. A clip's last piece takes the clip
// itself instead of a copy; every clip used is checked first, so that an
// error leaves the track as it was. A piece that ends where its clip ran on
// into the next one under an overlapping transition, which the pieces no
// longer carry, is marked in `ran_on`; the clip's speed stays with every
// piece.
Value make_pieces(Value& data, Value& track, const std::vector<Stretch>& clips, const std::vector<Cut>& cuts,
                  const std::vector<bool>& clip_ran_on, std::vector<bool>& ran_on) {
    constexpr std::size_t kUnused = static_cast<std::size_t>(-1);
    const std::span<Value> segs = timeline::segments(track);
    std::vector<std::size_t> last_use(segs.size(), kUnused);
    std::vector<std::int64_t> furthest(segs.size(), 0);  // the latest cut in each clip, from the clip's start
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        const std::size_t c = cuts[k].clip;
        last_use[c] = k;
        furthest[c] = std::max(furthest[c], difference(cuts[k].from, clips[c].start));
    }
    std::vector<timeline::ClipTimes> times(segs.size());
    timeline::for_each_segment_of(track, [&](const Value& clip, std::size_t c) {
        if (last_use[c] == kUnused) return;
        times[c] = timeline::ClipTimes::of(clip);
        timeline::add_time(times[c].source_start, times[c].source_at(furthest[c]));
    });
    timeline::SpeedKeeper speeds(data);
    Value pieces = Value::array();
    pieces.reserve(cuts.size());
    ran_on.assign(cuts.size(), false);
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        const Cut& cut = cuts[k];
        const timeline::SegmentPlace at_clip(cut.clip);
        const std::optional<std::size_t> speed = speeds.speed_of(segs[cut.clip]);
        Value piece = last_use[cut.clip] == k ? std::move(segs[cut.clip]) : Value(segs[cut.clip]);
        shape_piece(piece, times[cut.clip], cut.from, cut.to);
        if (speed) speeds.give(piece, *speed);
        pieces.push_back(std::move(piece));
        ran_on[k] = clip_ran_on[cut.clip] && cut.to == clips[cut.clip].end;
    }
    return pieces;
}

}  // namespace

bool cut_subs(Value& data, std::string_view mode, const LogFunc& log_func) {
    std::vector<Stretch> ranges = collect_guide(data);
    if (ranges.empty()) {
        throw CannotDo(tr("⚠️ Không tìm thấy phụ đề (Text) nào!"), tr("không có phụ đề để cắt theo"));
    }
    std::vector<std::int64_t> bounds;
    bounds.reserve(2 * ranges.size());
    for (const Stretch& r : ranges) {
        bounds.push_back(r.start);
        bounds.push_back(r.end);
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const Stretch& a, const Stretch& b) { return a.start < b.start; });

    const bool normal = mode == kCutModeNormal;
    const bool merge = mode == kCutModeMerge;
    log_func(tr("Tìm thấy ") + std::to_string(ranges.size()) +
             tr(" sub. Chế độ: ") + (normal ? tr("Cắt Bình Thường (Giữ All)") : tr("Cắt Gộp (Xóa Thừa)")));
    if (!normal && !merge) return false;

    // The first video track with clips that the cuts reach is cut; the walk stops there.
    const auto cut = timeline::for_each_track_until(data, timeline::is_video, [&](Value& track, std::size_t) {
        std::vector<Stretch> clips;
        clips.reserve(timeline::segments(track).size());
        timeline::for_each_segment_of(track, [&](const Value& clip, std::size_t) {
            clips.push_back({timeline::target_start(clip), timeline::target_end(clip)});
        });
        if (clips.empty()) return false;
        const std::vector<Cut> cuts = normal ? normal_cuts(clips, bounds) : merge_cuts(clips, ranges);
        if (cuts.empty()) return false;

        const std::vector<bool> clip_ran_on = timeline::ran_on_by_transition(data, track);
        std::vector<bool> ran_on;
        Value pieces = make_pieces(data, track, clips, cuts, clip_ran_on, ran_on);
        track.set("segments", std::move(pieces));
        timeline::end_where_next_begins(track, ran_on);
        log_func(tr("✅ Đã xử lý track video. Số đoạn mới: ") + std::to_string(cuts.size()));
        return true;
    });
    return cut.has_value();
}

}  // namespace splicora::operations
