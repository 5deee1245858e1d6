/*
 * Computes every position of a timeline drawing once, in the constructor: the shared time span,
 * the plot's left edge and width, each panel's box, ruler top, row pitch and number of rows shown,
 * and the ruler ticks. The other methods only read that stored state. x_of and time_at convert
 * between time and x on the one scale. lane and segment_box place rows and boxes within a
 * PanelLayout, marks collects one row's marks, and hit finds the segment under a point. Pixel mode
 * floors or rounds edges through snap, and fit mode makes the panels share the frame's height.
 */
#include "preview/layout.h"

#include <algorithm>
#include <cmath>

namespace splicora {

PreviewLayout::PreviewLayout(std::span<const PanelContent> panels, const Box& frame, const LayoutStyle& style)
    : style_(style) {
    span_ = 0;
    for (const PanelContent& p : panels) {
        // The scale is the longest span of any panel, so every panel's boxes line up in time.
        if (p.model) span_ = std::max(span_, p.model->span());
    }
    // All panels empty or absent: one second of µs, so x_of and time_at never divide by zero.
    if (span_ <= 0) span_ = 1000000;
    plot_left_ = frame.x + style_.label_width;
    // At least one unit wide, even in a frame narrower than the label and margin, for the same
    // reason.
    plot_width_ = std::max(1.0, frame.width - style_.label_width - style_.right_margin);

    // The panels' heights: what their rows need, or shares of the frame.
    const std::size_t n = panels.size();
    std::vector<double> heights(n);
    if (style_.fit && n > 0) {
        const double gaps = style_.panel_gap * static_cast<double>(n - 1);
        // Equal shares, floored in pixel mode, and the last panel takes what the floors left over,
        // so the panels fill the frame exactly. Example: height 301, two panels, gap 10: share is
        // floor(145.5) = 145 and the last gets 301 − 10 − 145 = 146.
        const double share = snap((frame.height - gaps) / static_cast<double>(n));
        for (std::size_t i = 0; i < n; ++i) heights[i] = share;
        heights[n - 1] = frame.height - gaps - share * static_cast<double>(n - 1);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            // A null model or one with no tracks still gets one row of height.
            const std::size_t rows = panels[i].model ? std::max<std::size_t>(panels[i].model->tracks.size(), 1) : 1;
            heights[i] = (panels[i].heading ? style_.heading_height : 0) + style_.ruler_height +
                         static_cast<double>(rows) * style_.row_pitch;
        }
    }

    double y = frame.y;
    for (std::size_t i = 0; i < n; ++i) {
        PanelLayout p;
        p.model = panels[i].model;
        p.area = Box{frame.x, y, frame.width, heights[i]};
        p.ruler_top = y + (panels[i].heading ? style_.heading_height : 0);
        p.rows_top = p.ruler_top + style_.ruler_height;
        const std::size_t tracks = p.model ? p.model->tracks.size() : 0;
        p.row_pitch = style_.row_pitch;
        p.rows_shown = tracks;
        if (style_.fit) {
            const double space = p.area.bottom() - p.rows_top;
            if (tracks > 0) {
                // Fitted rows share the space under the ruler, but never go below min_row_pitch or
                // above row_pitch.
                p.row_pitch = std::clamp(snap(space / static_cast<double>(tracks)), style_.min_row_pitch,
                                         style_.row_pitch);
            }
            const double fitting = std::max(0.0, std::floor(space / p.row_pitch));
            p.rows_shown = std::min(tracks, static_cast<std::size_t>(fitting));
            // Example: space 100, 12 tracks, min 10, pitch 24: 100/12 floors to 8 and is clamped
            // to 10, so 10 rows fit. Ten is fewer than 12, so 9 are shown and the tenth counts the
            // three left out.
            if (p.rows_shown < tracks && p.rows_shown > 0) --p.rows_shown;  // that row counts the rest
        }
        p.lane_height = p.row_pitch - style_.row_gap;
        panels_.push_back(p);
        bottom_ = p.area.bottom();
        // Each panel starts one gap below the last one's bottom, and bottom_ ends as the last
        // panel's bottom.
        y = bottom_ + style_.panel_gap;
    }

    const std::int64_t step = ruler_step(span_, plot_width_, style_.min_tick_gap);
    for (std::int64_t t = 0; t <= span_; t += step) {
        const double x = x_of(t);
        // Example: span 10 s and step 5 s give ticks at 0, 5 and 10; at 10 the check below stops
        // the loop before t could pass the span.
        ticks_.push_back(RulerTick{style_.pixels ? std::round(x) : x, t, ruler_label(t, step)});
        if (t > span_ - step) break;  // no overflow past the end
    }
}

// Floors only in pixel mode; the picture keeps exact values.
double PreviewLayout::snap(double v) const { return style_.pixels ? std::floor(v) : v; }

double PreviewLayout::x_of(std::int64_t time) const {
    return plot_left_ + plot_width_ * static_cast<double>(time) / static_cast<double>(span_);
}

std::int64_t PreviewLayout::time_at(double x) const {
    // Truncates toward zero, so a point left of the plot gives 0 or a negative time.
    return static_cast<std::int64_t>((x - plot_left_) / plot_width_ * static_cast<double>(span_));
}

Box PreviewLayout::lane(const PanelLayout& panel, std::size_t row) const {
    return Box{plot_left_, panel.row_top(row), plot_width_, panel.lane_height};
}

Box PreviewLayout::segment_box(const PanelLayout& panel, std::size_t row, const TimelineSegment& segment) const {
    double x0 = x_of(segment.start), x1 = x_of(segment.end());
    if (style_.pixels) {
        x0 = std::floor(x0);
        // In pixel mode the left edge is floored and the right one rounded, and the box is never
        // narrower than min_box_width.
        x1 = std::max(x0 + style_.min_box_width, std::round(x1));
    } else {
        x1 = x0 + std::max(x1 - x0, style_.min_box_width);
    }
    double height = panel.lane_height - 2 * style_.box_inset;
    // Insets may leave no height; in pixel mode a box keeps at least one unit.
    if (style_.pixels) height = std::max(1.0, height);
    return Box{x0, panel.row_top(row) + style_.box_inset, x1 - x0, height};
}

std::vector<Mark> PreviewLayout::marks(const PanelLayout& panel, std::size_t row) const {
    std::vector<Mark> out;
    if (!panel.model || row >= panel.model->tracks.size()) return out;
    const TimelineTrack& track = panel.model->tracks[row];
    // One last position per Mark::Kind, indexed by its enum value, starting far off so the first
    // mark of each kind is always kept.
    double last[5] = {-1e9, -1e9, -1e9, -1e9, -1e9};
    auto add = [&](Mark::Kind kind, double x, const TimelineSegment& s) {
        double& previous = last[static_cast<int>(kind)];
        if (std::abs(x - previous) < 0.5) return;
        previous = x;
        out.push_back(Mark{kind, x, &s});
    };
    for (const std::uint32_t index : track.by_start) {
        const TimelineSegment& s = track.segments[index];
        const Box box = segment_box(panel, row, s);
        if (s.transition) add(Mark::Kind::Transition, box.right(), s);
        for (const std::int64_t offset : s.keyframes) {
            // Offsets are clamped into the segment, so a keyframe outside it is drawn at its
            // nearer edge.
            add(Mark::Kind::Keyframe, snap(x_of(s.start + std::clamp<std::int64_t>(offset, 0, s.duration))), s);
        }
        if (box.width < style_.min_marked_width) continue;
        for (const SegmentAnimation& a : s.animations) {
            // A Combo or Other animation gives both an in mark and an out mark.
            if (a.kind != AnimationKind::Out) add(Mark::Kind::AnimationIn, box.x, s);
            if (a.kind != AnimationKind::In) add(Mark::Kind::AnimationOut, box.right(), s);
        }
        if (!s.effects.empty()) add(Mark::Kind::Effect, box.x, s);
    }
    return out;
}

std::optional<SegmentHit> PreviewLayout::hit(double x, double y) const {
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        const PanelLayout& panel = panels_[i];
        // Only the rows region counts: the heading, the ruler and the label column are never hits.
        if (x < plot_left_ || x >= plot_left_ + plot_width_ || y < panel.rows_top) continue;
        const auto row = static_cast<std::size_t>(std::floor((y - panel.rows_top) / panel.row_pitch));
        // Rows past rows_shown are skipped, and so is the row that counts the tracks left out.
        if (row >= panel.rows_shown) continue;
        const TimelineSegment* s = panel.model->tracks[row].segment_at(time_at(x));
        // A point in a shown row but between segments hits nothing; no later panel is tried.
        if (!s) return std::nullopt;
        return SegmentHit{i, row, s};
    }
    return std::nullopt;
}

}  // namespace splicora
