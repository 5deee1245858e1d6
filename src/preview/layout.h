// Where everything of a timeline drawing goes: panels one above the other
// on one time scale, each a heading line, a time ruler and one row per
// track; every segment a box in its row; the ruler's ticks; the marks on
// the boxes (transitions, keyframes, animations, effects), one per place
// and kind. Both drawings take their geometry from here: the SVG picture
// (rows of a fixed height, the picture as tall as they need) and the
// window's preview (rows fitted into the widget, on whole pixels). What
// each mark looks like, the colours and the words are the drawing's own.
//
//   frame ┌───────────────────────────────────────────────┐
//         │ heading "Trước"                               │ panel 0
//         │ label_width │ ruler  0:00    0:05    0:10     │
//         │ #1 video    │ [box      ][box  ◆][box   ]     │ row 0
//         │ #2 text     │    [box ]     [box  ]           │ row 1
//         │                panel_gap                      │
//         │ heading "Sau" …                               │ panel 1
//         └───────────────────────────────────────────────┘
#pragma once

#include "preview/model.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace splicora {

struct Box {
    double x = 0, y = 0, width = 0, height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
};

// The measures a drawing is laid out with, in its own units.
struct LayoutStyle {
    double label_width = 0;     // track labels, left of the plot
    double right_margin = 0;    // right of the plot
    double heading_height = 0;  // a panel's heading line, when it has one
    double ruler_height = 0;
    double row_pitch = 0;       // from one row's top to the next; the most a fitted row gets
    double min_row_pitch = 0;   // the least a fitted row gets
    double row_gap = 0;         // the part of the pitch below a row's lane
    double panel_gap = 0;       // between panels
    double min_tick_gap = 0;    // between ruler ticks
    double box_inset = 0;       // a segment's box within its lane, above and below
    double min_box_width = 0;   // a segment too short for it still gets this much
    double min_marked_width = 0;  // a box narrower shows no animation or effect marks
    // Edges on whole units (the window) or exact (the picture).
    bool pixels = false;
    // Panels share the frame's height and rows shrink to fit it (tracks
    // that still do not fit are left to a last row that counts them), or
    // each panel is as tall as its rows.
    bool fit = false;
};

struct PanelContent {
    const TimelineModel* model = nullptr;  // may be null: a panel with one empty row
    bool heading = false;
};

struct PanelLayout {
    const TimelineModel* model = nullptr;
    Box area;               // heading, ruler and rows
    double ruler_top = 0;
    double rows_top = 0;
    double row_pitch = 0;
    double lane_height = 0;
    std::size_t rows_shown = 0;  // the first tracks; fewer than the tracks only when fitted
    // Whether some tracks are left out; the row after the last shown counts them.
    bool more_rows() const { return model && rows_shown < model->tracks.size(); }
    double row_top(std::size_t row) const { return rows_top + static_cast<double>(row) * row_pitch; }
};

struct RulerTick {
    double x = 0;
    std::int64_t time = 0;  // µs
    std::string label;
};

struct Mark {
    enum class Kind : std::uint8_t { Transition, Keyframe, AnimationIn, AnimationOut, Effect };
    Kind kind = Kind::Keyframe;
    double x = 0;
    const TimelineSegment* segment = nullptr;
};

struct SegmentHit {
    std::size_t panel = 0;
    std::size_t track = 0;  // the row
    const TimelineSegment* segment = nullptr;
};

class PreviewLayout {
public:
    // Lays out `panels` in `frame`: its width always, its height only
    // when the style fits rows. One time scale for every panel: the
    // longest span among them (one second when all are empty).
    PreviewLayout(std::span<const PanelContent> panels, const Box& frame, const LayoutStyle& style);

    std::int64_t span() const { return span_; }
    const LayoutStyle& style() const { return style_; }
    const std::vector<PanelLayout>& panels() const { return panels_; }
    double plot_left() const { return plot_left_; }
    double plot_width() const { return plot_width_; }
    // The bottom of the last panel.
    double bottom() const { return bottom_; }

    double x_of(std::int64_t time) const;
    // The time at `x` in the plot (not clamped).
    std::int64_t time_at(double x) const;
    // The ruler's ticks, the same for every panel: 0 and every step up to
    // the span.
    const std::vector<RulerTick>& ticks() const { return ticks_; }
    // The lane of row `row` (all of the plot's width).
    Box lane(const PanelLayout& panel, std::size_t row) const;
    // A segment's box on row `row`.
    Box segment_box(const PanelLayout& panel, std::size_t row, const TimelineSegment& segment) const;
    // The marks of row `row`, in the order of the segments' starts: where
    // a mark would fall within half a unit of the last one of its kind it
    // is left out, as it could only be drawn over it (a long timeline has
    // far more clips than units).
    std::vector<Mark> marks(const PanelLayout& panel, std::size_t row) const;
    // The segment drawn at (x, y), if any.
    std::optional<SegmentHit> hit(double x, double y) const;

private:
    double snap(double v) const;

    LayoutStyle style_;
    std::int64_t span_ = 1;
    double plot_left_ = 0;
    double plot_width_ = 1;
    double bottom_ = 0;
    std::vector<PanelLayout> panels_;
    std::vector<RulerTick> ticks_;
};

}  // namespace splicora
