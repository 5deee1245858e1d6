#include "base/texts.h"
#include "operations/transitions.h"
#include "document/check.h"

#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/test_support.h"
#include "support/draft_builder.h"

#include <gtest/gtest.h>

#include <map>

namespace splicora {
namespace {

using json::Value;
using test::make_document;
using test::make_track;
using test::Seg;

Value record(const std::string& name) {
    return json::parse(R"({"name": ")" + name + R"(", "effect_id": "E-)" + name + R"(", "resource_id": "R-)" + name +
                       R"(", "path": "C:/fx/)" + name + R"(", "category_name": "Project Import"})");
}

operations::TransitionOptions options_of(std::initializer_list<const char*> names) {
    operations::TransitionOptions options;
    for (const char* n : names) options.records.push_back(record(n));
    return options;
}

std::vector<Seg> clips(const std::string& prefix, int count) {
    std::vector<Seg> out;
    for (int i = 0; i < count; ++i) out.push_back({prefix + std::to_string(i + 1), i * 1000000, 1000000});
    return out;
}

// The names of the transitions that the segments of track `t` refer to
// ("-" for none), through the document's transition materials.
std::vector<std::string> names_along(Value& doc, std::size_t t) {
    std::map<std::string, std::string> by_id;
    for (const Value& m : doc.at("materials").at("transitions").items())
        by_id[std::string(m.string_at("id"))] = std::string(m.string_at("name"));
    std::vector<std::string> out;
    for (const Value& seg : doc.at("tracks")[t].at("segments").items()) {
        std::string found = "-";
        if (const Value* refs = seg.find("extra_material_refs")) {
            for (const Value& r : refs->items()) {
                if (r.is_string() && by_id.count(r.str())) found = by_id[r.str()];
            }
        }
        out.push_back(found);
    }
    return out;
}

TEST(TransitionsAdd, RotationPerTrackAndLogLines) {
    Value doc = make_document({make_track("video", clips("A", 4)), make_track("audio", clips("M", 3)),
                               make_track("video", clips("B", 3), 2), make_track("video", clips("C", 1))});
    test::LogLines log;
    EXPECT_TRUE(operations::add_transitions(doc, options_of({"A", "B"}), log.func()));
    EXPECT_EQ(names_along(doc, 0), (std::vector<std::string>{"A", "B", "A", "-"}));
    EXPECT_EQ(names_along(doc, 2), (std::vector<std::string>{"A", "B", "-"}));  // overlays too, rotation restarts
    EXPECT_EQ(test::refs_at(doc, 1, 0), std::vector<std::string>{});
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"   + Đã chèn 3 Transitions (Đúng schema materials + đúng vị trí refs).",
                                        "   + Đã chèn 5 Transitions (Đúng schema materials + đúng vị trí refs)."}));
    // One material per pair, each referenced once.
    EXPECT_EQ(doc.at("materials").at("transitions").size(), 5u);
}

TEST(TransitionsAdd, MaterialLayout) {
    Value rec = record("Giảm dần zoom");
    rec.set("is_overlap", false);
    const Value material = operations::transition_material(rec, 0.5);
    Value shape = material;
    shape.set("id", "X");
    EXPECT_EQ(json::to_text(shape), json::to_text(json::parse(R"({
        "id": "X", "type": "transition", "name": "Giảm dần zoom", "effect_id": "E-Giảm dần zoom",
        "resource_id": "R-Giảm dần zoom", "third_resource_id": "E-Giảm dần zoom", "source_platform": 1,
        "path": "C:/fx/Giảm dần zoom", "duration": 500000, "is_overlap": false, "platform": "all",
        "category_id": "100000", "category_name": "", "request_id": "", "is_ai_transition": false,
        "video_path": "", "task_id": ""})")));
    EXPECT_EQ(material.string_at("id").size(), 36u);
    EXPECT_NE(operations::transition_material(rec, 0.5).at("id"), material.at("id"));

    // is_overlap: absent is true; otherwise its truth value.
    const std::pair<const char*, bool> overlaps[] = {{"0", false},  {"null", false}, {"\"\"", false},
                                                     {"[]", false}, {"1", true},     {"\"no\"", true}};
    EXPECT_TRUE(operations::transition_material(record("A"), 5).at("is_overlap").as_bool());
    for (const auto& [token, expected] : overlaps) {
        Value r = record("A");
        r.set("is_overlap", json::parse(token));
        EXPECT_EQ(operations::transition_material(r, 1).at("is_overlap").as_bool(), expected) << token;
    }
    EXPECT_EQ(operations::transition_material(record("A"), 5).int_at("duration"), 5000000);
    EXPECT_EQ(operations::transition_material(record("A"), 0.3).int_at("duration"), 300000);

    // Records are copied as they are: a number stays a number.
    Value numeric = record("A");
    numeric.set("effect_id", 7262258307128103425LL);
    EXPECT_TRUE(operations::transition_material(numeric, 1).at("third_resource_id").is_int());
}

TEST(TransitionsAdd, InsertionPosition) {
    // Speed ids "S", placeholder ids "P".
    struct Case {
        std::optional<std::vector<std::string>> refs;
        std::vector<std::string> expected;  // "*" is the new id
    };
    const Case cases[] = {
        {std::vector<std::string>{"S", "P", "o"}, {"S", "P", "*", "o"}},
        {std::vector<std::string>{"S", "o"}, {"S", "*", "o"}},
        {std::vector<std::string>{"P", "S"}, {"P", "*", "S"}},
        {std::vector<std::string>{"o", "S"}, {"*", "o", "S"}},
        {std::vector<std::string>{"S", "P"}, {"S", "P", "*"}},
        {std::vector<std::string>{"S", "S"}, {"S", "*", "S"}},
        {std::vector<std::string>{}, {"*"}},
        {std::nullopt, {"*"}},
    };
    for (const Case& c : cases) {
        Value doc = make_document({make_track("video", {{"A", 0, 10, c.refs}, {"B", 10, 10}})},
                                  json::parse(R"({"speeds": [{"id": "S"}], "placeholder_infos": [{"id": "P"}]})"));
        ASSERT_TRUE(operations::add_transitions(doc, options_of({"T"}), [](const std::string&) {}));
        std::vector<std::string> got = test::refs_at(doc, 0, 0);
        const std::string id(doc.at("materials").at("transitions")[0].string_at("id"));
        for (std::string& r : got) {
            if (r == id) r = "*";
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(TransitionsAdd, StartsFromACleanSlate) {
    // The user's own transition on the last clip and on a text track's
    // neighbour list; a transition material without an id.
    Value doc = make_document(
        {make_track("video", {{"A", 0, 10, std::vector<std::string>{"S", "OLD1", "x"}},
                              {"B", 10, 10, std::vector<std::string>{"OLD2"}}}),
         make_track("text", {{"T", 0, 10, std::vector<std::string>{"OLD1"}}})},
        json::parse(R"({"speeds": [{"id": "S"}], "transitions": [{"id": "OLD1"}, {"id": "OLD2"}, {"name": "x"}]})"));
    const auto quiet = [](const std::string&) {};
    ASSERT_TRUE(operations::add_transitions(doc, options_of({"A"}), quiet));
    const std::string first(doc.at("materials").at("transitions")[0].string_at("id"));
    EXPECT_EQ(doc.at("materials").at("transitions").size(), 1u);
    EXPECT_EQ(test::refs_at(doc, 0, 0), (std::vector<std::string>{"S", first, "x"}));
    EXPECT_EQ(test::refs_at(doc, 0, 1), std::vector<std::string>{});
    EXPECT_EQ(test::refs_at(doc, 1, 0), std::vector<std::string>{});  // no clip names a transition that is gone

    // Twice gives as many as once; none of the first run remain.
    ASSERT_TRUE(operations::add_transitions(doc, options_of({"A"}), quiet));
    const std::string second(doc.at("materials").at("transitions")[0].string_at("id"));
    EXPECT_NE(first, second);
    EXPECT_EQ(test::refs_at(doc, 0, 0), (std::vector<std::string>{"S", second, "x"}));
}

TEST(TransitionsAdd, NothingToDoAndBrokenInput) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
    const auto quiet = [](const std::string&) {};
    // No records; no video track with two clips: nothing changes, no line.
    Value doc = make_document({make_track("video", clips("A", 1)), make_track("audio", clips("M", 4))},
                              json::parse(R"({"transitions": [{"id": "OLD"}]})"));
    test::LogLines log;
    EXPECT_FALSE(operations::add_transitions(doc, operations::TransitionOptions{}, log.func()));
    EXPECT_FALSE(operations::add_transitions(doc, options_of({"A"}), log.func()));
    EXPECT_TRUE(log.lines.empty());

    // materials absent: an object with the new list. Of another kind: the
    // document is refused as it is (what it holds is not replaced).
    Value absent = json::parse(R"({"tracks": []})");
    absent.set("tracks", make_document({make_track("video", clips("A", 2))}).at("tracks"));
    EXPECT_TRUE(operations::add_transitions(absent, options_of({"A"}), quiet));
    EXPECT_EQ(absent.at("materials").at("transitions").size(), 1u);
    Value broken = json::parse(R"({"materials": "broken", "tracks": []})");
    broken.set("tracks", make_document({make_track("video", clips("A", 2))}).at("tracks"));
    const Value broken_before = broken;
    try {
        operations::add_transitions(broken, options_of({"A"}), quiet);
        ADD_FAILURE() << "materials of text taken";
    } catch (const json::DocumentError& e) {
        EXPECT_STREQ(e.what(), "member 'materials' is text, expected an object");
    }
    EXPECT_EQ(broken, broken_before);

    // A record lacking path fails at its first transition, naming the record.
    Value d = make_document({make_track("video", clips("A", 3))});
    operations::TransitionOptions bad = options_of({"A", "B"});
    bad.records[1].erase("path");
    try {
        operations::add_transitions(d, bad, quiet);
        FAIL() << "no error";
    } catch (const InvalidInput& e) {
        EXPECT_STREQ(e.what(), "transition record 'B' lacks the member 'path'");
    }
}

// Clips that CapCut overlaps under a transition: once it is gone (removed,
// or replaced by new ones), the earlier clip ends where the later begins,
// at its own speed; no clip moves and the track ends where it did.
TEST(TransitionsRemove, ClipsJoinedUnderATransitionNowMeet) {
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "add" : "remove");
        Value doc = test::slowed_and_joined();
        const Baseline before = baseline_of(doc);
        ASSERT_TRUE(before.problems.empty());
        const auto quiet = [](const std::string&) {};
        ASSERT_TRUE(replace ? operations::add_transitions(doc, options_of({"A"}), quiet)
                            : operations::remove_transitions(doc, quiet));
        const Value& a = test::segment_at(doc, 0, 0);
        EXPECT_EQ(a.int_at("target_timerange", "duration"), 11000000);  // to where B begins
        EXPECT_EQ(a.int_at("source_timerange", "duration"), 5500000);   // at 0.5×
        EXPECT_EQ(test::target_times(doc.at("tracks")[0]),
                  (test::Times{{0, 11000000}, {11000000, 10000000}, {25000000, 5000000}}));
        const auto added = new_problems(before, check_document(doc));
        EXPECT_TRUE(added.empty()) << added.front().line();
    }
}

// Ids are compared as they are, of any kind: a number id is removed with
// its references, and a text "5" is another id.
TEST(TransitionsRemove, IdsOfAnyKind) {
    Value doc = json::parse(R"({"materials": {"transitions": [{"id": 5}, {"id": "B"}]}, "tracks": [
        {"type": "video", "segments": [{"id": "V", "extra_material_refs": [5, "B", "C", "5"]}]}]})");
    ASSERT_TRUE(operations::remove_transitions(doc, [](const std::string&) {}));
    EXPECT_EQ(test::segment_at(doc, 0, 0).at("extra_material_refs"), json::parse(R"(["C", "5"])"));
}

TEST(TransitionsRemove, CountsAndMessages) {
    Value doc = make_document(
        {make_track("video", {{"A", 0, 10, std::vector<std::string>{"S", "T1", "T2"}},
                              {"B", 10, 10, std::vector<std::string>{"T3", "x"}},
                              {"C", 20, 10, std::nullopt}}),
         make_track("video", {{"O", 0, 10, std::vector<std::string>{"T1"}}}, 2),
         make_track("text", {{"X", 0, 10, std::vector<std::string>{"T2"}}})},
        json::parse(R"({"transitions": [{"id": "T1"}, {"id": "T2"}, {"id": "T3"}], "speeds": [{"id": "S"}]})"));
    Value expected = doc;
    test::segment_at(expected, 0, 0).set("extra_material_refs", json::parse(R"(["S"])"));
    test::segment_at(expected, 0, 1).set("extra_material_refs", json::parse(R"(["x"])"));
    test::segment_at(expected, 1, 0).set("extra_material_refs", Value::array());
    test::segment_at(expected, 2, 0).set("extra_material_refs", Value::array());
    expected.at("materials").set("transitions", Value::array());

    test::LogLines log;
    EXPECT_TRUE(operations::remove_transitions(doc, log.func()));
    // A segment with two transitions counts once; no clip of any track names
    // a transition that is gone.
    EXPECT_EQ(log.lines, std::vector<std::string>{"-> Đã xóa sạch Transitions (Gỡ 3 hiệu ứng khỏi 4 segments)."});
    EXPECT_EQ(doc, expected);

    test::LogLines again;
    EXPECT_FALSE(operations::remove_transitions(doc, again.func()));
    EXPECT_EQ(again.lines, std::vector<std::string>{"Dự án hiện không có Transitions nào."});

    Value bare = json::parse(R"({"tracks": []})");
    test::LogLines none;
    EXPECT_FALSE(operations::remove_transitions(bare, none.func()));
    EXPECT_EQ(none.lines, std::vector<std::string>{"Không tìm thấy mục materials, không có gì để xóa."});
}

}  // namespace
}  // namespace splicora
