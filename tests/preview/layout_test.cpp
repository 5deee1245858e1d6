// The one layout both drawings use: panels stacked on one time scale, rows
// fitted into an area or as tall as they need, boxes and marks placed once,
// and hovering finding the segment under the pointer.
#include "preview/layout.h"
#include "json/reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace splicora {
namespace {

// `tracks` video tracks, each of clips [0,2 s) [2,4 s) [4,10 s); the
// first clip has an out animation and the second an in animation, so
// the two marks stand at one place, 2 s.
TimelineModel model_of(int tracks, std::int64_t duration = 10000000) {
    std::string doc = R"({"duration": )" + std::to_string(duration) + R"(, "materials": {"material_animations": [
        {"id": "O", "animations": [{"type": "out", "name": "Fade", "start": 1500000, "duration": 500000}]},
        {"id": "I", "animations": [{"type": "in", "name": "Zoom", "start": 0, "duration": 500000}]}]},
        "tracks": [)";
    for (int t = 0; t < tracks; ++t) {
        if (t) doc += ',';
        doc += R"({"type": "video", "segments": [
            {"extra_material_refs": ["O"], "target_timerange": {"start": 0, "duration": 2000000}},
            {"extra_material_refs": ["I"], "target_timerange": {"start": 2000000, "duration": 2000000}},
            {"target_timerange": {"start": 4000000, "duration": 6000000}}]})";
    }
    doc += "]}";
    return build_timeline_model(json::parse(doc));
}

constexpr LayoutStyle kFitted{.label_width = 90, .heading_height = 16, .ruler_height = 16, .row_pitch = 22,
                              .min_row_pitch = 5, .row_gap = 1, .panel_gap = 6, .min_tick_gap = 70,
                              .box_inset = 1, .min_box_width = 1, .min_marked_width = 8, .pixels = true,
                              .fit = true};
constexpr LayoutStyle kGrowing{.label_width = 190, .right_margin = 20, .heading_height = 26, .ruler_height = 26,
                               .row_pitch = 30, .row_gap = 4, .panel_gap = 22, .min_tick_gap = 90,
                               .box_inset = 2, .min_box_width = 0.5};

TEST(PreviewLayout, FittedRowsShrinkThenLeaveARowToCountTheRest) {
    struct Case {
        int tracks;
        double height;
        double pitch;
        std::size_t shown;
    };
    for (const Case c : {Case{2, 300, 22, 2},     // room to spare: rows at their most
                         Case{10, 116, 10, 10},   // 100 px of rows: ten of 10 px
                         Case{40, 116, 5, 19}}) {  // 20 rows of 5 px fit; the 20th counts the rest
        const TimelineModel model = model_of(c.tracks);
        const PanelContent shown{&model, false};
        const PreviewLayout layout(std::span(&shown, 1), Box{0, 0, 600, c.height}, kFitted);
        const PanelLayout& panel = layout.panels()[0];
        EXPECT_EQ(panel.row_pitch, c.pitch) << c.tracks;
        EXPECT_EQ(panel.rows_shown, c.shown) << c.tracks;
        EXPECT_EQ(panel.more_rows(), c.shown < static_cast<std::size_t>(c.tracks));
        // Nothing drawn below the frame, the counting row included.
        EXPECT_LE(panel.row_top(panel.rows_shown + (panel.more_rows() ? 1 : 0)), c.height) << c.tracks;
    }
}

TEST(PreviewLayout, PanelsShareTheFrameAndOneTimeScale) {
    const TimelineModel before = model_of(1, 10000000), after = model_of(3, 20000000);
    const PanelContent shown[] = {{&before, true}, {&after, true}};
    const PreviewLayout layout(shown, Box{6, 24, 700, 401}, kFitted);
    ASSERT_EQ(layout.panels().size(), 2u);
    const PanelLayout& top = layout.panels()[0];
    const PanelLayout& bottom = layout.panels()[1];
    EXPECT_EQ(top.area.height, 197);  // (401 - 6) / 2 on whole pixels; the rest below
    EXPECT_EQ(bottom.area.y, top.area.bottom() + 6);
    EXPECT_EQ(bottom.area.bottom(), 24 + 401);
    EXPECT_EQ(layout.span(), 20000000);  // the longer of the two
    // A clip at 2 s starts at the same x in both panels; boxes are on whole pixels.
    const Box a = layout.segment_box(top, 0, before.tracks[0].segments[1]);
    const Box b = layout.segment_box(bottom, 0, after.tracks[0].segments[1]);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.x, std::floor(a.x));
    EXPECT_EQ(a.width, std::floor(a.width));
    // The ruler's last tick stays within the span, its first is 0.
    ASSERT_FALSE(layout.ticks().empty());
    EXPECT_EQ(layout.ticks().front().time, 0);
    EXPECT_LE(layout.ticks().back().time, layout.span());
}

TEST(PreviewLayout, GrowingPanelsAreAsTallAsTheirRows) {
    const TimelineModel three = model_of(3), none = model_of(0);
    const PanelContent shown[] = {{&three, true}, {&none, false}};
    const PreviewLayout layout(shown, Box{0, 62, 1600, 0}, kGrowing);
    EXPECT_EQ(layout.panels()[0].area.height, 26 + 26 + 3 * 30);
    EXPECT_EQ(layout.panels()[1].area.y, 62 + 142 + 22);
    EXPECT_EQ(layout.panels()[1].area.height, 26 + 30);  // no heading; one empty row
    EXPECT_EQ(layout.bottom(), 62 + 142 + 22 + 56);
    EXPECT_EQ(layout.plot_width(), 1600 - 190 - 20);
    // A segment far too short to see still gets its least width.
    const TimelineModel tiny = build_timeline_model(json::parse(
        R"({"duration": 3600000000, "tracks": [{"type": "text", "segments": [{"target_timerange": {"start": 0, "duration": 1}}]}]})"));
    const PanelContent one{&tiny, false};
    const PreviewLayout hour(std::span(&one, 1), Box{0, 0, 1600, 0}, kGrowing);
    EXPECT_EQ(hour.segment_box(hour.panels()[0], 0, tiny.tracks[0].segments[0]).width, 0.5);
}

TEST(PreviewLayout, MarksStandOncePerPlaceAndKind) {
    const TimelineModel model = model_of(1);
    const PanelContent shown{&model, false};
    auto kinds_at = [](const std::vector<Mark>& marks, double x) {
        std::string out;
        for (const Mark& m : marks) {
            if (std::abs(m.x - x) < 0.5) out += m.kind == Mark::Kind::AnimationIn ? "in " : m.kind == Mark::Kind::AnimationOut ? "out " : "? ";
        }
        return out;
    };
    // Wide enough: the out mark of the first clip and the in mark of the
    // second both stand at 2 s, one of each kind.
    const PreviewLayout wide(std::span(&shown, 1), Box{0, 0, 1090, 200}, kFitted);
    const std::vector<Mark> marks = wide.marks(wide.panels()[0], 0);
    EXPECT_EQ(kinds_at(marks, wide.x_of(2000000)), "out in ");
    EXPECT_EQ(marks.size(), 2u);
    // So narrow that the clips are under 8 px: no animation marks at all.
    const PreviewLayout narrow(std::span(&shown, 1), Box{0, 0, 90 + 30, 200}, kFitted);
    EXPECT_TRUE(narrow.marks(narrow.panels()[0], 0).empty());
}

TEST(PreviewLayout, HoveringFindsTheSegmentUnderThePointer) {
    const TimelineModel model = model_of(30);
    const PanelContent shown{&model, false};
    const PreviewLayout layout(std::span(&shown, 1), Box{0, 0, 1090, 100}, kFitted);
    const PanelLayout& panel = layout.panels()[0];
    ASSERT_TRUE(panel.more_rows());
    for (std::size_t row = 0; row < panel.rows_shown; ++row) {
        for (const TimelineSegment& s : model.tracks[row].segments) {
            const Box box = layout.segment_box(panel, row, s);
            const auto hit = layout.hit(box.x + box.width / 2, box.y + box.height / 2);
            ASSERT_TRUE(hit) << row << "/" << s.index;
            EXPECT_EQ(hit->track, row);
            EXPECT_EQ(hit->segment, &s);
        }
    }
    EXPECT_FALSE(layout.hit(layout.plot_left() - 1, panel.rows_top + 1));          // over the labels
    EXPECT_FALSE(layout.hit(layout.plot_left() + 10, panel.row_top(panel.rows_shown) + 1));  // the counting row
    EXPECT_FALSE(layout.hit(layout.plot_left() + 10, panel.ruler_top + 1));        // the ruler
}

}  // namespace
}  // namespace splicora
