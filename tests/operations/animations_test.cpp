/*
 * Tests operations::add_animations and clear_animations on documents built with the draft_builder
 * helpers. record makes an animation record whose members derive from its name; options_of bundles
 * records with a percent, type and step; entries_of follows a segment's extra_material_refs into
 * materials.material_animations; names_along reads the last entry name of each video segment. add
 * runs the operation with a LogLines sink, optionally hands back the logged lines, and returns
 * whether the document changed.
 */
#include "base/texts.h"
#include "operations/animations.h"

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

// For "X" this gives effect_id "E-X", resource_id "R" and path "C:/a/X". Because effect_id differs
// from resource_id, a test can tell which one the operation copied.
Value record(const std::string& name) {
    return json::parse(R"({"name": ")" + name + R"(", "effect_id": "E-)" + name +
                       R"(", "resource_id": "R", "path": "C:/a/)" + name + R"(", "type": "in"})");
}

// Defaults of percent 100 and step 1 animate every video segment over its whole length.
operations::AnimationOptions options_of(std::initializer_list<const char*> names, const char* type, double percent = 100,
                            std::int64_t step = 1) {
    operations::AnimationOptions options;
    for (const char* n : names) options.records.push_back(record(n));
    options.percent = percent;
    options.type = type;
    options.step = step;
    return options;
}

std::vector<Seg> clips(const std::string& prefix, int count, std::int64_t length = 3000000) {
    std::vector<Seg> out;
    // Clips are laid end to end: clips("A", 3) gives A1 at 0, A2 at 3000000 and A3 at 6000000,
    // each 3000000 long.
    for (int i = 0; i < count; ++i) out.push_back({prefix + std::to_string(i + 1), i * length, length});
    return out;
}

// The animation entries of a segment, through its animation material.
const Value* entries_of(Value& doc, const Value& segment) {
    // Returns the entries of the first material whose id matches a ref, checking refs in order, or
    // null when there is no ref list or no match.
    const Value* refs = segment.find("extra_material_refs");
    if (!refs) return nullptr;
    for (const Value& r : refs->items()) {
        for (const Value& m : doc.at("materials").at("material_animations").items()) {
            if (m.at("id") == r) return &m.at("animations");
        }
    }
    return nullptr;
}

// The names given along all video segments, "-" for none.
std::vector<std::string> names_along(Value& doc) {
    std::vector<std::string> out;
    for (const Value& track : doc.at("tracks").items()) {
        if (track.string_at("type") != "video") continue;
        for (const Value& seg : track.at("segments").items()) {
            const Value* entries = entries_of(doc, seg);
            // "-" marks a segment without animation entries, such as one passed over by the step.
            out.push_back(entries && !entries->empty() ? std::string(entries->items().back().string_at("name")) : "-");
        }
    }
    return out;
}

bool add(Value& doc, const operations::AnimationOptions& options, std::vector<std::string>* lines = nullptr) {
    test::LogLines log;
    const bool modified = operations::add_animations(doc, options, log.func());
    if (lines) *lines = log.lines;
    return modified;
}

// Duration is the clip length times percent / 100, truncated and capped at the length; "out" ends
// at the clip end and the other types start at 0. With percent 29: 3000000 * 0.29 comes to just
// under 870000 in floating point, so 869999 is kept and "out" starts at 3000000 - 869999 =
// 2130001. Percent 150 or 1e30 is capped at the full 3000000.
TEST(AnimationAdd, StartAndDuration) {
    struct Case {
        const char* type;
        double percent;
        std::int64_t start, duration;
    };
    const Case cases[] = {
        {"out", 30, 2100000, 900000}, {"in", 30, 0, 900000},   {"group", 30, 0, 900000},  {"out", 29, 2130001, 869999},
        {"out", 150, 0, 3000000},     {"in", 150, 0, 3000000}, {"out", 1e30, 0, 3000000},  // no bound on the percent
    };
    for (const Case& c : cases) {
        Value doc = make_document({make_track("video", clips("A", 1))});
        ASSERT_TRUE(add(doc, options_of({"X"}, c.type, c.percent)));
        const Value& entry = (*entries_of(doc, test::segment_at(doc, 0, 0)))[0];
        EXPECT_EQ(entry.int_at("start"), c.start) << c.type << " " << c.percent;
        EXPECT_EQ(entry.int_at("duration"), c.duration) << c.type << " " << c.percent;
    }
}

TEST(AnimationAdd, NewMaterialLayout) {
    // The segment already has a "speed" ref, so the test can check that the new ref is appended
    // after it.
    Value doc = make_document({make_track("video", {{"A", 0, 3000000, std::vector<std::string>{"speed"}}})});
    operations::AnimationOptions options = options_of({"X"}, "out", 30);
    options.records[0].erase("name");
    ASSERT_TRUE(add(doc, options));
    const Value& materials = doc.at("materials").at("material_animations");
    ASSERT_EQ(materials.size(), 1u);
    Value shape = materials[0];
    const std::string id(shape.string_at("id"));
    // The material id is 36 characters long. It is replaced by "M" so that the text comparison
    // does not depend on a generated value.
    EXPECT_EQ(id.size(), 36u);
    shape.set("id", "M");
    // The record's own resource_id and type are not used; a missing name is "".
    EXPECT_EQ(json::to_text(shape), json::to_text(json::parse(R"({"id": "M", "animations": [
        {"id": "E-X", "type": "out", "start": 2100000, "duration": 900000, "path": "C:/a/X", "name": "",
         "resource_id": "E-X"}], "type": "sticker_animation"})")));
    EXPECT_EQ(test::refs_at(doc, 0, 0), (std::vector<std::string>{"speed", id}));
}

TEST(AnimationAdd, RotationAndStepAcrossTracks) {
    // Two video tracks of three (the second an overlay): step 2 gives
    // segments 1 and 3 of the first and 2 of the second A, B, A.
    Value doc = make_document({make_track("video", clips("A", 3)), make_track("audio", clips("M", 2)),
                               make_track("video", clips("B", 3), 2)});
    std::vector<std::string> lines;
    ASSERT_TRUE(add(doc, options_of({"A", "B"}, "in", 100, 2), &lines));
    // The audio track is skipped and the two video tracks count as one run of six segments in
    // track order. Step 2 picks run positions 1, 3 and 5, and the records rotate per applied
    // segment, giving A, B, A.
    EXPECT_EQ(names_along(doc), (std::vector<std::string>{"A", "-", "B", "-", "A", "-"}));
    // The logged spacing is the effective step minus one: 1 for step 2 here, and 0 for a step of 0
    // below, where the step counts as 1.
    EXPECT_EQ(lines, std::vector<std::string>{"-> Đã áp dụng cho 3 clips (Tổng số clip: 6, Cách nhau: 1)"});

    Value doc2 = make_document({make_track("video", clips("A", 5))});
    ASSERT_TRUE(add(doc2, options_of({"A", "B", "C"}, "in")));
    // Three records over five clips wrap around: A, B, C, A, B.
    EXPECT_EQ(names_along(doc2), (std::vector<std::string>{"A", "B", "C", "A", "B"}));

    // A step below 1 counts as 1.
    Value doc3 = make_document({make_track("video", clips("A", 2))});
    ASSERT_TRUE(add(doc3, options_of({"A"}, "in", 100, 0), &lines));
    EXPECT_EQ(lines.back(), "-> Đã áp dụng cho 2 clips (Tổng số clip: 2, Cách nhau: 0)");
}

TEST(AnimationAdd, ReplacesOnlyTheSameKind) {
    Value doc = make_document({make_track("video", {{"A", 0, 3000000, std::vector<std::string>{"x", "M1"}},
                                                    {"B", 3000000, 3000000, std::vector<std::string>{"M1"}}})},
                              json::parse(R"({"material_animations": [
                                  {"id": "M1", "animations": [{"type": "in", "name": "old in"},
                                                              {"type": "out", "name": "old out"}],
                                   "type": "sticker_animation", "multi_language_current": "none"}]})"));
    // Segments A and B share M1, and step 2 touches only A. Its "in" entry is removed and the new
    // one is appended after "old out", inside the same material.
    ASSERT_TRUE(add(doc, options_of({"N"}, "in", 50, 2)));
    const Value& m = doc.at("materials").at("material_animations");
    ASSERT_EQ(m.size(), 1u);  // no material or reference added
    std::vector<std::string> names;
    for (const Value& e : m[0].at("animations").items()) names.emplace_back(e.string_at("name"));
    EXPECT_EQ(names, (std::vector<std::string>{"old out", "N"}));
    // A already referenced M1, so its refs stay as they were.
    EXPECT_EQ(test::refs_at(doc, 0, 0), (std::vector<std::string>{"x", "M1"}));

    // Materials made earlier in the same call are found too: two segments
    // sharing no material each get their own, a second kind joins it.
    Value doc2 = make_document({make_track("video", clips("A", 2))});
    ASSERT_TRUE(add(doc2, options_of({"I"}, "in")));
    ASSERT_TRUE(add(doc2, options_of({"O"}, "out")));
    // The first call gives each clip its own material, which makes two. The second call adds its
    // "out" entry to those same materials, so the second clip ends with two entries.
    EXPECT_EQ(doc2.at("materials").at("material_animations").size(), 2u);
    EXPECT_EQ((*entries_of(doc2, test::segment_at(doc2, 0, 1))).size(), 2u);
}

TEST(AnimationAdd, NothingToAnimateAndBrokenInput) {
    // No video segment: the line with 0 and 0, no change.
    Value doc = make_document({make_track("audio", clips("M", 2))});
    std::vector<std::string> lines;
    // With no video segment the operation reports false but still logs its line with zeros.
    EXPECT_FALSE(add(doc, options_of({"A"}, "in"), &lines));
    EXPECT_EQ(lines, std::vector<std::string>{"-> Đã áp dụng cho 0 clips (Tổng số clip: 0, Cách nhau: 0)"});

    struct Case {
        const char* what;
        std::function<void(Value&, operations::AnimationOptions&)> spoil;
        const char* message;
    };
    // Each case spoils a fresh valid document or option set. The expected messages are compared
    // exactly as the operation produces them, including those in another language.
    const Case cases[] = {
        {"no materials", [](Value& d, operations::AnimationOptions&) { d.erase("materials"); }, "thiếu mục 'materials'"},
        {"no record", [](Value&, operations::AnimationOptions& o) { o.records.clear(); }, "no animation chosen for the clips"},
        {"record without path", [](Value&, operations::AnimationOptions& o) { o.records[0].erase("path"); },
         "animation record 'A' lacks the member 'path'"},
        {"segment without duration",
         [](Value& d, operations::AnimationOptions&) { test::segment_at(d, 0, 0).at("target_timerange").erase("duration"); },
         "tracks[0].segments[0]: thiếu mục 'target_timerange.duration'"},
        {"material without id",
         [](Value& d, operations::AnimationOptions&) {
             d.at("materials").set("material_animations", json::parse(R"([{"animations": []}])"));
         },
         "materials.material_animations[0]: thiếu mục 'id'"},
    };
    // Catching the common Error type lets document errors and option errors be checked alike, by
    // message.
    for (const Case& c : cases) {
        Value d = make_document({make_track("video", clips("A", 1))});
        operations::AnimationOptions o = options_of({"A"}, "in");
        c.spoil(d, o);
        try {
            add(d, o);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
    }
}

TEST(AnimationRemove, DropsEveryMaterialAndVideoReference) {
    // M1 and M2 are referenced by video segments, one on an overlay track with flag 2. M3 is
    // referenced only by a text segment, and "s" is a non-animation ref.
    Value doc = make_document(
        {make_track("video", {{"A", 0, 10, std::vector<std::string>{"M1", "s"}}, {"B", 0, 10, std::nullopt}}),
         make_track("video", {{"O", 0, 10, std::vector<std::string>{"M2"}}}, 2),
         make_track("text", {{"T", 0, 10, std::vector<std::string>{"M3"}}})},
        json::parse(R"({"material_animations": [{"id": "M1"}, {"id": "M2"}, {"id": "M3"}]})"));
    Value expected = make_document(
        {make_track("video", {{"A", 0, 10, std::vector<std::string>{"s"}}, {"B", 0, 10}}),
         make_track("video", {{"O", 0, 10}}, 2), make_track("text", {{"T", 0, 10, std::vector<std::string>{"M3"}}})},
        json::parse(R"({"material_animations": [{"id": "M3"}]})"));
    test::LogLines log;
    // Both video tracks lose their animation refs and the materials they used. The text segment
    // and its M3 material survive, and the unrelated ref "s" stays.
    EXPECT_TRUE(operations::clear_animations(doc, log.func()));
    EXPECT_EQ(log.lines, std::vector<std::string>{"-> Đã xóa sạch Animation."});
    EXPECT_EQ(doc, expected);  // B gained an empty extra_material_refs; the text keeps its own animation

    // Already empty: still a change with its line. No list: silent, no change.
    EXPECT_TRUE(operations::clear_animations(doc, log.func()));
    EXPECT_EQ(log.lines.size(), 2u);
    Value bare = json::parse(R"({"materials": {}})");
    // A document with no material_animations list reports false and logs nothing, as the unchanged
    // line count shows.
    EXPECT_FALSE(operations::clear_animations(bare, log.func()));
    EXPECT_EQ(log.lines.size(), 2u);
}

}  // namespace
}  // namespace splicora
