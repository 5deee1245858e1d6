#include "base/texts.h"
#include "operations/keyframes.h"

#include "base/random.h"
#include "document/timeline.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/test_support.h"
#include "support/draft_builder.h"

#include <gtest/gtest.h>

#include <set>

namespace splicora {
namespace {

using json::Value;
using test::make_document;
using test::make_track;
using test::Seg;

// The tab's default fields.
const operations::KeyframeFields kZoomIn{{"Start(%)", 100.0}, {"End(%)", 150.0}};
const operations::KeyframeFields kZoomOut{{"Start(%)", 150.0}, {"End(%)", 100.0}};
const operations::KeyframeFields kMoveX{{"Start(%)", 150.0}, {"X1", 0.0}, {"X2", 500.0}};
const operations::KeyframeFields kMoveY{{"Start(%)", 150.0}, {"Y1", 0.0}, {"Y2", 500.0}};

std::vector<Seg> clips(int count, std::int64_t length = 5000000) {
    std::vector<Seg> out;
    for (int i = 0; i < count; ++i) out.push_back({"S" + std::to_string(i + 1), i * length, length});
    return out;
}

// The property types of a segment's groups, "" when it has none.
std::string properties(const Value& segment) {
    const Value* groups = segment.find("common_keyframes");
    if (!groups) return "<absent>";
    std::string out;
    for (const Value& g : groups->items()) {
        if (!out.empty()) out += ",";
        out += g.string_at("property_type");
    }
    return out;
}

// (offset, value) of both points of group `index`.
struct Curve {
    std::int64_t t0, t1;
    double v0, v1;
};
Curve curve(const Value& segment, std::size_t index) {
    const Value& list = segment.at("common_keyframes")[index].at("keyframe_list");
    EXPECT_EQ(list.size(), 2u);
    return {list[0].int_at("time_offset"), list[1].int_at("time_offset"), list[0].at("values")[0].as_real(),
            list[1].at("values")[0].as_real()};
}

struct Outcome {
    bool modified;
    std::vector<std::string> lines;
};
Outcome add(Value& doc, const operations::KeyframeOptions& options) {
    test::LogLines log;
    const bool modified = operations::add_keyframes(doc, options, log.func());
    return {modified, log.lines};
}

TEST(KeyframesAdd, GroupAndPointLayout) {
    seed_random_engine(7);
    Value doc = make_document({make_track("video", {{"A", 0, 5000000}})});
    operations::KeyframeOptions options;
    options.options["zoom_in"] = kZoomIn;
    ASSERT_TRUE(add(doc, options).modified);
    const Value& group = test::segment_at(doc, 0, 0).at("common_keyframes")[0];
    // Ids are fresh; compare everything else as written.
    Value shape = group;
    shape.set("id", "G");
    for (Value& point : shape.at("keyframe_list").items()) point.set("id", "P");
    EXPECT_EQ(json::to_text(shape), json::to_text(json::parse(R"({
        "id": "G", "material_id": "", "property_type": "KFTypeScaleX",
        "keyframe_list": [
            {"id": "P", "curveType": "Line", "time_offset": 0, "left_control": {"x": 0.0, "y": 0.0},
             "right_control": {"x": 0.0, "y": 0.0}, "values": [1.0], "string_value": "", "graphID": ""},
            {"id": "P", "curveType": "Line", "time_offset": 2000000, "left_control": {"x": 0.0, "y": 0.0},
             "right_control": {"x": 0.0, "y": 0.0}, "values": [1.5], "string_value": "", "graphID": ""}
        ]})")));
    EXPECT_EQ(group.string_at("id").size(), 36u);
    // Nothing is shared: every group and point has its own id.
    std::set<std::string> ids;
    for (const Value& g : test::segment_at(doc, 0, 0).at("common_keyframes").items()) {
        ids.insert(std::string(g.string_at("id")));
        for (const Value& p : g.at("keyframe_list").items()) ids.insert(std::string(p.string_at("id")));
    }
    EXPECT_EQ(ids.size(), 2u + 4u);
}

TEST(KeyframesAdd, RangeCollectsTouchingClipsOfMainTracksOnly) {
    // Clips of 1 s at 0, 1, 2, 3 s on the main track; one overlay clip.
    Value doc = make_document({make_track("video", clips(4, 1000000)), make_track("video", {{"O", 0, 9000000}}, 2),
                               make_track("video", {{"F", 0, 9000000}}, 0)});
    operations::KeyframeOptions options;
    options.options["zoom_in"] = kZoomIn;
    options.from_s = 1.0;  // S1 ends exactly here
    options.to_s = 2.0;  // S3 starts exactly here
    const Outcome run = add(doc, options);
    // S1 touches the start, S2 lies inside, S3 touches the end, S4 starts after;
    // the flag-0 track counts as main.
    EXPECT_EQ(run.lines, (std::vector<std::string>{"-> Tìm thấy 4 clip. Đang xử lý...",
                                                   "-> Hoàn tất: 4/4 clip đã xử lý (Làm tất cả)."}));
    EXPECT_EQ(properties(test::segment_at(doc, 0, 3)), "<absent>");
    EXPECT_EQ(properties(test::segment_at(doc, 1, 0)), "<absent>");
    EXPECT_EQ(properties(test::segment_at(doc, 2, 0)), "KFTypeScaleX,KFTypeScaleY");

    // 1 µs past the range end is out; 2.01 s is 2,009,999 µs.
    Value doc2 = make_document({make_track("video", {{"A", 2009999, 10}, {"B", 2010000, 10}})});
    options.from_s = 0.0;
    options.to_s = 2.01;
    EXPECT_EQ(add(doc2, options).lines.front(), "-> Tìm thấy 1 clip. Đang xử lý...");
    EXPECT_EQ(properties(test::segment_at(doc2, 0, 1)), "<absent>");

    // Bounds beyond any time a document can hold: all clips, or none.
    Value doc3 = make_document({make_track("video", clips(3))});
    options.to_s = 1e300;
    EXPECT_EQ(add(doc3, options).lines.front(), "-> Tìm thấy 3 clip. Đang xử lý...");
    options.from_s = 1e300;
    EXPECT_FALSE(add(doc3, options).modified);
}

TEST(KeyframesAdd, NothingToDo) {
    Value doc = make_document({make_track("video", clips(2))});
    const Value before = doc;
    // No motion option: silent.
    Outcome run = add(doc, operations::KeyframeOptions{});
    EXPECT_FALSE(run.modified);
    EXPECT_TRUE(run.lines.empty());
    // No clip in the range.
    operations::KeyframeOptions options;
    options.options["zoom_in"] = kZoomIn;
    options.from_s = 100.0;
    run = add(doc, options);
    EXPECT_FALSE(run.modified);
    EXPECT_EQ(run.lines, std::vector<std::string>{"Không tìm thấy clip nào trong phạm vi thời gian đã chọn."});
    EXPECT_EQ(doc, before);
}

TEST(KeyframesAdd, PointTimes) {
    struct Case {
        std::int64_t clip;
        double motion;
        bool full;
        std::int64_t last;
    };
    const Case cases[] = {
        {5000000, 2.0, false, 2000000},
        {5000000, 2.0, true, 4999000},
        {1500000, 2.0, false, 1499000},
        {1000, 2.0, false, 0},
        {800, 2.0, true, 0},
        {5000000, 0.0, false, 0},
        {5000000, -3.0, false, 0},         // a negative motion length counts as 0
        {5000000, 1e300, false, 4999000},  // beyond every clip, however long
    };
    for (const Case& c : cases) {
        Value doc = make_document({make_track("video", {{"A", 0, c.clip}})});
        operations::KeyframeOptions options;
        options.options["zoom_in"] = kZoomIn;
        options.anim_duration = c.motion;
        options.full_clip = c.full;
        ASSERT_TRUE(add(doc, options).modified);
        const Curve k = curve(test::segment_at(doc, 0, 0), 0);
        EXPECT_EQ(k.t0, 0) << c.clip;
        EXPECT_EQ(k.t1, c.last) << "clip " << c.clip << " motion " << c.motion << " full " << c.full;
    }
}

TEST(KeyframesAdd, MotionsCombine) {
    // All four with the default fields: zoom_out wins over zoom_in.
    Value doc = make_document({make_track("video", clips(1))});
    operations::KeyframeOptions options;
    options.options = {{"zoom_in", kZoomIn}, {"zoom_out", kZoomOut}, {"move_x", kMoveX}, {"move_y", kMoveY}};
    ASSERT_TRUE(add(doc, options).modified);
    const Value& seg = test::segment_at(doc, 0, 0);
    EXPECT_EQ(properties(seg), "KFTypeScaleX,KFTypeScaleY,KFTypePositionX,KFTypePositionY");
    for (std::size_t g : {0u, 1u}) {
        EXPECT_EQ(curve(seg, g).v0, 1.5);
        EXPECT_EQ(curve(seg, g).v1, 1.0);
    }
    EXPECT_EQ(curve(seg, 2).v0, 0.0);
    EXPECT_EQ(curve(seg, 2).v1, 500.0);
    EXPECT_EQ(curve(seg, 3).v1, 500.0);

    // Only move_y: a constant scale from its own "Start(%)".
    Value doc2 = make_document({make_track("video", clips(1))});
    operations::KeyframeOptions only_y;
    only_y.options["move_y"] = {{"Start(%)", 150.0}, {"Y1", -20.0}, {"Y2", 40.0}};
    ASSERT_TRUE(add(doc2, only_y).modified);
    const Value& seg2 = test::segment_at(doc2, 0, 0);
    EXPECT_EQ(properties(seg2), "KFTypeScaleX,KFTypeScaleY,KFTypePositionY");
    EXPECT_EQ(curve(seg2, 0).v0, 1.5);
    EXPECT_EQ(curve(seg2, 0).v1, 1.5);
    EXPECT_EQ(curve(seg2, 2).v0, -20.0);
    EXPECT_EQ(curve(seg2, 2).v1, 40.0);

    // move_x and move_y without a zoom: move_x gives the scale (visited first).
    Value doc3 = make_document({make_track("video", clips(1))});
    operations::KeyframeOptions both;
    both.options["move_x"] = {{"Start(%)", 120.0}, {"X1", 0.0}, {"X2", 1.0}};
    both.options["move_y"] = {{"Start(%)", 180.0}, {"Y1", 0.0}, {"Y2", 1.0}};
    ASSERT_TRUE(add(doc3, both).modified);
    EXPECT_EQ(curve(test::segment_at(doc3, 0, 0), 0).v0, 1.2);
}

TEST(KeyframesAdd, AlternateAndStep) {
    // Alternate over five clips with zoom_in and move_x: sorted keys move_x, zoom_in.
    Value doc = make_document({make_track("video", clips(5))});
    operations::KeyframeOptions options;
    options.options = {{"zoom_in", kZoomIn}, {"move_x", kMoveX}};
    options.alternate = true;
    ASSERT_TRUE(add(doc, options).modified);
    std::vector<std::string> got;
    for (std::size_t i = 0; i < 5; ++i) got.push_back(properties(test::segment_at(doc, 0, i)));
    const std::string x = "KFTypeScaleX,KFTypeScaleY,KFTypePositionX", z = "KFTypeScaleX,KFTypeScaleY";
    EXPECT_EQ(got, (std::vector<std::string>{x, z, x, z, x}));

    // Step 2 over seven clips: the 1st, 4th and 7th; the rotation advances on those only.
    Value doc2 = make_document({make_track("video", clips(7))});
    Value& skipped = test::segment_at(doc2, 0, 1);
    skipped.set("clip", json::parse(R"({"scale": {"x": 2.0, "y": 2.0}})"));
    skipped.set("common_keyframes", json::parse(R"([{"id": "old", "property_type": "KFTypeAlpha"}])"));
    const Value skipped_before = skipped;
    options.step = 2;
    const Outcome run = add(doc2, options);
    EXPECT_EQ(run.lines.back(), "-> Hoàn tất: 3/7 clip đã xử lý (Cách 2 clip).");
    got.clear();
    for (std::size_t i = 0; i < 7; ++i) got.push_back(properties(test::segment_at(doc2, 0, i)));
    EXPECT_EQ(got, (std::vector<std::string>{x, "KFTypeAlpha", "<absent>", z, "<absent>", "<absent>", x}));
    EXPECT_EQ(test::segment_at(doc2, 0, 1), skipped_before);

    // A negative step counts as 0: every clip, "(Làm tất cả)".
    Value doc3 = make_document({make_track("video", clips(3))});
    options.step = -4;
    EXPECT_EQ(add(doc3, options).lines.back(), "-> Hoàn tất: 3/3 clip đã xử lý (Làm tất cả).");
}

TEST(KeyframesAdd, ClipsSortedByStartAcrossMainTracks) {
    // Two main tracks, both with a clip at 0: the first track's comes first.
    Value doc = make_document({make_track("video", {{"A2", 4000000, 1000000}, {"A1", 0, 1000000}}),
                               make_track("video", {{"B1", 0, 1000000}, {"B2", 2000000, 1000000}})});
    operations::KeyframeOptions options;
    options.options = {{"zoom_in", kZoomIn}, {"move_x", kMoveX}};
    options.alternate = true;
    ASSERT_TRUE(add(doc, options).modified);
    // Walk order A1, B1, B2, A2 → move_x, zoom_in, move_x, zoom_in.
    EXPECT_EQ(properties(test::segment_at(doc, 0, 1)), "KFTypeScaleX,KFTypeScaleY,KFTypePositionX");
    EXPECT_EQ(properties(test::segment_at(doc, 1, 0)), "KFTypeScaleX,KFTypeScaleY");
    EXPECT_EQ(properties(test::segment_at(doc, 1, 1)), "KFTypeScaleX,KFTypeScaleY,KFTypePositionX");
    EXPECT_EQ(properties(test::segment_at(doc, 0, 0)), "KFTypeScaleX,KFTypeScaleY");
}

TEST(KeyframesAdd, ResetsTheTransformAndReplacesKeyframes) {
    Value doc = json::parse(R"({"tracks": [{"type": "video", "segments": [
        {"id": "A", "clip": {"alpha": 0.5, "flip": {"horizontal": true}, "scale": {"x": 2.0, "y": 3.0}},
         "common_keyframes": [{"property_type": "KFTypeAlpha"}],
         "target_timerange": {"start": 0, "duration": 3000000}, "uniform_scale": {"on": false, "value": 2.0}},
        {"id": "B", "target_timerange": {"start": 3000000, "duration": 3000000}}]}]})");
    operations::KeyframeOptions options;
    options.options["zoom_in"] = kZoomIn;
    ASSERT_TRUE(add(doc, options).modified);
    ASSERT_TRUE(add(doc, options).modified);  // the second run replaces the first
    const Value& a = test::segment_at(doc, 0, 0);
    // Replaced members keep their places; new ones follow in order; flip stays.
    EXPECT_EQ(json::to_text(a.at("clip")),
              json::to_text(json::parse(R"({"alpha": 1.0, "flip": {"horizontal": true}, "scale": {"x": 1.0, "y": 1.0},
                                          "transform": {"x": 0.0, "y": 0.0}, "rotation": 0.0})")));
    EXPECT_EQ(properties(a), "KFTypeScaleX,KFTypeScaleY");
    EXPECT_EQ(json::to_text(a.at("uniform_scale")), json::to_text(json::parse(R"({"on": false, "value": 2.0})")));
    // A segment without clip or common_keyframes gets both at its end.
    const Value& b = test::segment_at(doc, 0, 1);
    std::vector<std::string> names;
    for (const json::Member& m : b.members()) names.emplace_back(m.name());
    EXPECT_EQ(names, (std::vector<std::string>{"id", "target_timerange", "clip", "common_keyframes"}));
}

TEST(KeyframesAdd, BrokenInput) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
    // A main-track clip without its time range fails before anything changes.
    Value doc = json::parse(R"({"tracks": [{"type": "video", "segments": [
        {"id": "A", "target_timerange": {"start": 0, "duration": 10}}, {"id": "B"}]}]})");
    const Value before = doc;
    operations::KeyframeOptions options;
    options.options["zoom_in"] = kZoomIn;
    try {
        add(doc, options);
        FAIL() << "no error";
    } catch (const json::DocumentError& e) {
        EXPECT_STREQ(e.what(), "tracks[0].segments[1]: member 'target_timerange' missing");
    }
    EXPECT_EQ(doc, before);

    // A motion option that lacks a field it needs.
    Value doc2 = make_document({make_track("video", clips(1))});
    options.options["zoom_in"] = {{"Start(%)", 100.0}};
    try {
        add(doc2, options);
        FAIL() << "no error";
    } catch (const InvalidInput& e) {
        EXPECT_STREQ(e.what(), "keyframe option 'zoom_in' lacks the field 'End(%)'");
    }
}

TEST(KeyframesClear, EveryVideoTrackAndNothingElse) {
    Value doc = json::parse(R"({"tracks": [
        {"type": "video", "segments": [
            {"id": "A", "clip": {"scale": {"x": 1.5, "y": 1.5}}, "common_keyframes": [{"id": "k"}]},
            {"id": "B", "common_keyframes": []}, {"id": "C"}]},
        {"type": "video", "flag": 2, "segments": [{"id": "O", "common_keyframes": [{"id": "k"}]}]},
        {"type": "text", "segments": [{"id": "T", "common_keyframes": [{"id": "k"}]}]}]})");
    Value expected = doc;
    test::segment_at(expected, 0, 0).set("common_keyframes", Value::array());
    test::segment_at(expected, 1, 0).set("common_keyframes", Value::array());
    test::LogLines log;
    EXPECT_TRUE(operations::clear_keyframes(doc, log.func()));
    EXPECT_EQ(log.lines, std::vector<std::string>{"-> Đã dọn sạch Keyframes cho 2 clip."});
    EXPECT_EQ(doc, expected);  // transform and text keyframes untouched

    test::LogLines again;
    EXPECT_FALSE(operations::clear_keyframes(doc, again.func()));
    EXPECT_TRUE(again.lines.empty());
}

}  // namespace
}  // namespace splicora
