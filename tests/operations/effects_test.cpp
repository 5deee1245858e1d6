/*
 * Tests for adding video effects to a document and clearing them. The fixture's add looks up the
 * queued names in a fixed effect library with effect_records, hands names, mode, percent and
 * records to add_effects, and collects the log lines. In whole-timeline mode each effect gets a
 * new effect track with one segment whose length is a percentage of the document duration. In
 * per-clip mode the new material ids are appended to the references of every video segment
 * instead. clear_effects removes effect tracks, the video_effects materials and every reference to
 * them.
 */
#include "operations/effects.h"

#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/test_support.h"
#include "support/draft_builder.h"

#include <gtest/gtest.h>

namespace splicora {
namespace {

using json::Value;
using test::make_document;
using test::make_track;
using test::Seg;

// The library's "Effects" of these tests; the operation gets the records of
// the queued names in its options, as the tab hands them over.
class EffectsTest : public ::testing::Test {
protected:
    // Builds the records before the names are moved into the options, so effect_records still
    // reads the full name list; swapping the two steps would leave it an empty vector.
    static bool add(Value& doc, std::vector<std::string> names, bool each_clip, double percent,
                    std::vector<std::string>* lines = nullptr) {
        // Four library shapes: a full record, one with only effect_id, one with members present
        // but null or empty, and an empty object; it is static, so it is parsed once and shared by
        // all tests.
        static const Value effects = json::parse(R"({
            "Lật Zoom": {"name": "Lật Zoom", "effect_id": "7395465413527899398", "resource_id": "7395465413527899398",
                         "path": "C:/fx/flip", "category_id": "27296", "category_name": "Project Import"},
            "Bare": {"effect_id": "1"},
            "Nulls": {"name": null, "effect_id": "", "path": null, "category_id": null},
            "Empty": {}
        })");
        test::LogLines log;
        Value records = operations::effect_records(effects, names);
        const bool modified =
            operations::add_effects(doc, operations::EffectOptions{std::move(names), each_clip, percent, std::move(records)}, log.func());
        // The log is filled during the call, and lines is overwritten only when the caller passes
        // it.
        if (lines) *lines = log.lines;
        return modified;
    }
};

TEST_F(EffectsTest, WholeTimelineAddsOneTrackPerEffect) {
    Value doc = make_document({make_track("video", {{"A", 0, 30000000}})});
    doc.set("duration", 30000000);
    ASSERT_TRUE(add(doc, {"Lật Zoom", "Bare"}, false, 100));
    const Value& materials = doc.at("materials").at("video_effects");
    ASSERT_EQ(materials.size(), 2u);
    // The original video track stays first, and one effect track per added name follows it in
    // queue order.
    ASSERT_EQ(doc.at("tracks").size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Value& track = doc.at("tracks")[1 + i];
        // Track, segment and material ids are generated, so they are replaced by fixed values
        // before the whole shape is compared as text.
        Value shape = track;
        shape.set("id", "T");
        shape.at("segments")[0].set("id", "S");
        shape.at("segments")[0].set("material_id", "M");
        EXPECT_EQ(json::to_text(shape), json::to_text(json::parse(R"({"id": "T", "type": "effect", "segments": [
            {"id": "S", "material_id": "M", "target_timerange": {"start": 0, "duration": 30000000},
             "render_index": 11000, "extra_material_refs": []}]})")));
        EXPECT_EQ(track.at("segments")[0].at("material_id"), materials[i].at("id"));  // A's track first
        // Whole-timeline materials carry 2 here, while the per-clip test below expects 0.
        EXPECT_EQ(materials[i].int_at("apply_target_type"), 2);
    }
    // Whole-timeline mode leaves the clip's references untouched.
    EXPECT_EQ(test::refs_at(doc, 0, 0), std::vector<std::string>{});

    // Lengths: the fraction is formed first, then the product truncated; no clamp.
    const std::pair<double, std::int64_t> cases[][2] = {
        {{50, 12345679}, {0, 6172839}}, {{29, 3000000}, {0, 869999}}, {{150, 2000000}, {0, 3000000}}};
    for (const auto& c : cases) {
        Value d = make_document({});
        d.set("duration", static_cast<std::int64_t>(c[0].second));
        ASSERT_TRUE(add(d, {"Bare"}, false, c[0].first));
        // For example, 50 % of 12345679 is 6172839.5, truncated to 6172839. For 29 % of 3000000,
        // the double 0.29 times 3000000 lands just under 870000, so truncation gives 869999. 150 %
        // yields 3000000, longer than the document.
        EXPECT_EQ(d.at("tracks")[0].at("segments")[0].int_at("target_timerange", "duration"), c[1].second)
            << c[0].first << " % of " << c[0].second;
    }
    // No duration: length 0; no tracks and no materials members: both made, in that order.
    Value bare = json::parse(R"({"id": "doc"})");
    ASSERT_TRUE(add(bare, {"Bare"}, false, 100));
    EXPECT_EQ(bare.at("tracks")[0].at("segments")[0].int_at("target_timerange", "duration"), 0);
    // Member 0 is the existing "id"; the materials member is created before tracks, so the order
    // is id, materials, tracks.
    EXPECT_EQ(bare.members()[1].name(), "materials");
    EXPECT_EQ(bare.members()[2].name(), "tracks");
}

TEST_F(EffectsTest, MaterialLayoutAndDefaults) {
    Value doc = make_document({});
    ASSERT_TRUE(add(doc, {"Lật Zoom", "Bare", "Nulls"}, true, 100));
    const Value& list = doc.at("materials").at("video_effects");
    std::vector<std::string> shapes;
    for (Value m : list.items()) {
        // The generated id is 36 characters long; it is replaced with X so the rest compares as
        // text.
        EXPECT_EQ(m.string_at("id").size(), 36u);
        m.set("id", "X");
        shapes.push_back(json::to_text(m));
    }
    const char* expected[] = {
        R"({"id": "X", "effect_id": "7395465413527899398", "resource_id": "7395465413527899398", "name": "Lật Zoom",
            "type": "video_effect", "path": "C:/fx/flip", "category_id": "27296", "category_name": "Project Import",
            "render_index": 11000, "platform": "all", "apply_target_type": 0, "source_platform": 1, "value": 1.0,
            "enable_mask": true})",
        // Absent members take their defaults; the queued name names it.
        R"({"id": "X", "effect_id": "1", "resource_id": null, "name": "Bare", "type": "video_effect", "path": null,
            "category_id": "100000", "category_name": "Project Import", "render_index": 11000, "platform": "all",
            "apply_target_type": 0, "source_platform": 1, "value": 1.0, "enable_mask": true})",
        // Present members are copied, empty or null.
        R"({"id": "X", "effect_id": "", "resource_id": null, "name": null, "type": "video_effect", "path": null,
            "category_id": null, "category_name": "Project Import", "render_index": 11000, "platform": "all",
            "apply_target_type": 0, "source_platform": 1, "value": 1.0, "enable_mask": true})",
    };
    ASSERT_EQ(shapes.size(), 3u);
    // Comparing serialized text checks member order as well as values.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(shapes[i], json::to_text(json::parse(expected[i]))) << i;
}

TEST_F(EffectsTest, PerClipReferencesFromEveryVideoSegment) {
    Value doc =
        make_document({make_track("video", {{"A", 0, 10, std::vector<std::string>{"x"}}, {"B"}, {"C"}}),
                       make_track("audio", {{"M"}}), make_track("video", {{"D", 0, 10, std::nullopt}, {"E"}}, 2)});
    const std::size_t tracks_before = doc.at("tracks").size();
    ASSERT_TRUE(add(doc, {"Lật Zoom", "Bare"}, true, 100));
    const Value& list = doc.at("materials").at("video_effects");
    const std::string a(list[0].string_at("id")), b(list[1].string_at("id"));
    // References the clip already had stay in front, and the new ids follow in queue order.
    EXPECT_EQ(test::refs_at(doc, 0, 0), (std::vector<std::string>{"x", a, b}));
    // Covers a main-track clip without references and the overlay track's clips, including D,
    // whose references start out null; the audio clip on track 1 gets nothing.
    for (auto [t, s] : {std::pair{0, 1}, {0, 2}, {2, 0}, {2, 1}}) {
        EXPECT_EQ(test::refs_at(doc, t, s), (std::vector<std::string>{a, b})) << t << "," << s;
    }
    EXPECT_EQ(test::refs_at(doc, 1, 0), std::vector<std::string>{});
    // Per-clip mode adds no track.
    EXPECT_EQ(doc.at("tracks").size(), tracks_before);

    // Without any video segment the material is still added.
    Value empty = make_document({});
    EXPECT_TRUE(add(empty, {"Bare"}, true, 100));
    EXPECT_EQ(empty.at("materials").at("video_effects").size(), 1u);
}

TEST_F(EffectsTest, UnknownNamesAreSkipped) {
    Value doc = make_document({});
    std::vector<std::string> lines;
    // "Missing" is absent from the library and "Empty" is an empty record; each is skipped with
    // one line, while "Bare" is still added, so the call reports a change.
    EXPECT_TRUE(add(doc, {"Missing", "Bare", "Empty"}, false, 100, &lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"⚠️ Bỏ qua: Không tìm thấy dữ liệu gốc của 'Missing'",
                                               "⚠️ Bỏ qua: Không tìm thấy dữ liệu gốc của 'Empty'"}));
    EXPECT_EQ(doc.at("materials").at("video_effects").size(), 1u);

    Value doc2 = make_document({});
    EXPECT_FALSE(add(doc2, {"Missing"}, false, 100, &lines));
    // Each call overwrites lines, so the check below covers only this call with no names, which
    // logs nothing.
    EXPECT_FALSE(add(doc2, {}, false, 100, &lines));
    EXPECT_TRUE(lines.empty());
}

TEST_F(EffectsTest, AddingTwiceAddsTwice) {
    Value doc = make_document({});
    ASSERT_TRUE(add(doc, {"Bare"}, false, 100));
    // There is no deduplication: the second call adds another material and another effect track.
    ASSERT_TRUE(add(doc, {"Bare"}, false, 100));
    EXPECT_EQ(doc.at("materials").at("video_effects").size(), 2u);
    EXPECT_EQ(doc.at("tracks").size(), 2u);
}

TEST(EffectsRemove, DropsEffectTracksMaterialsAndReferences) {
    Value doc = make_document(
        {make_track("effect", {{"F1"}}),
         make_track("video", {{"A", 0, 10, std::vector<std::string>{"E1", "s"}},
                              {"B", 0, 10, std::vector<std::string>{"E1"}},
                              {"C", 0, 10, std::nullopt}}),
         make_track("video",
                    {{"D", 0, 10, std::vector<std::string>{"E1"}}, {"G", 0, 10, std::vector<std::string>{"E1", "E2"}}},
                    2),
         make_track("text", {{"T", 0, 10, std::vector<std::string>{"E3"}}}), make_track("effect", {{"F2"}})},
        json::parse(R"({"video_effects": [{"id": "E1"}, {"id": "E2"}, {"id": "E3"}]})"));
    // Both effect tracks go wherever they sit in the list, and only the removed material ids are
    // stripped from the references ("s" stays). C's null references stay null, and T keeps an
    // empty list.
    Value expected = make_document(
        {make_track("video", {{"A", 0, 10, std::vector<std::string>{"s"}}, {"B", 0, 10}, {"C", 0, 10, std::nullopt}}),
         make_track("video", {{"D", 0, 10}, {"G", 0, 10}}, 2),
         make_track("text", {{"T", 0, 10, std::vector<std::string>{}}})},
        json::parse(R"({"video_effects": []})"));
    test::LogLines log;
    // The counts are the 3 removed materials and the clips that lost at least one reference: A, B,
    // D, G and T. C is not counted.
    EXPECT_TRUE(operations::clear_effects(doc, log.func()));
    // Every effect goes: no clip of any track names one any more.
    EXPECT_EQ(log.lines, std::vector<std::string>{"-> Đã xóa 3 hiệu ứng khỏi kho và gỡ khỏi 5 clip."});
    EXPECT_EQ(doc, expected);

    // An empty list: no change, no line. No list: the message.
    test::LogLines again;
    // Running again over the now empty list changes nothing, returns false and logs nothing.
    EXPECT_FALSE(operations::clear_effects(doc, again.func()));
    EXPECT_TRUE(again.lines.empty());
    Value bare = json::parse(R"({"materials": {}})");
    // With no video_effects member at all, the call returns false but logs one line.
    EXPECT_FALSE(operations::clear_effects(bare, again.func()));
    EXPECT_EQ(again.lines, std::vector<std::string>{"Không tìm thấy hiệu ứng video nào để xóa."});
}

}  // namespace
}  // namespace splicora
