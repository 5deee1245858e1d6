/*
 * Tests scan_templates, which reads the "materials" of a draft document and builds three JSON
 * objects of reusable records: effects, animations split into In, Out and Combo, and transitions.
 * Each helper parses a literal or a fixture file, scans it, and folds the three results into one
 * object so that a case compares a single serialized text. Table cases pin down which entries are
 * accepted, the defaults filled in, slash conversion and duplicate names. The error cases check
 * that a DocumentError names the offending place, and the fixture drafts check counts and exact
 * records taken from real files.
 */
#include "base/texts.h"
#include "json/error.h"
#include "json/writer.h"
#include "library/scan.h"
#include "json/reader.h"
#include "support/test_support.h"
#include "platform/file_system.h"

namespace splicora {
namespace {

using test::parse_text;
using test::TempDir;
using test::write_text;

// The three results as one object, to compare whole.
json::Value as_one(const ProjectAssets& a) {
    // The members are set in the same order as the expected texts list them, because the
    // comparison is of serialized text, where member order shows.
    json::Value all = json::Value::object();
    all.set("effects", a.effects);
    all.set("animations", a.animations);
    all.set("transitions", a.transitions);
    return all;
}

// Both helpers hand an already parsed value to scan_templates; scan_text takes a literal,
// scan_file a fixture path.
ProjectAssets scan_text(const std::string& document) { return scan_templates(json::parse(document)); }

ProjectAssets scan_file(const std::string& path) { return scan_templates(test::read_json(path)); }

// From the cases: an effect needs a non-empty name and effect_id. A missing resource_id copies
// effect_id, a missing category_id becomes "100000", a missing path becomes "", and backslashes
// become slashes. Given empty values stay empty, category_name is always "Project Import" and
// other members such as "type" are dropped. For a name in both lists, the key keeps the place it
// first got from video_effects, but the value from "effects" replaces it.
TEST(ScanTemplates, BuildsTheRecordsAsTheRulesSay) {
    struct Case {
        const char* what;
        const char* materials;
        const char* expected;  // {"effects", "animations", "transitions"}
    };
    const std::vector<Case> cases = {
        {"no materials", nullptr,
         R"({"effects": {}, "animations": {"In": {}, "Out": {}, "Combo": {}}, "transitions": {}})"},
        {"effects: acceptance, defaults and slashes",
         R"({"video_effects": [
               {"name": "Lật Zoom", "effect_id": "7", "resource_id": "8", "path": "C:\\a\\b/c", "category_id": "27296", "type": "x"},
               {"name": "No id", "effect_id": ""},
               {"effect_id": "5"},
               {"name": "Bare", "effect_id": "9"},
               {"name": "Empty parts", "effect_id": "3", "resource_id": "", "path": "", "category_id": ""}]})",
         R"({"effects": {
               "Lật Zoom": {"name": "Lật Zoom", "effect_id": "7", "resource_id": "8", "path": "C:/a/b/c", "category_id": "27296", "category_name": "Project Import"},
               "Bare": {"name": "Bare", "effect_id": "9", "resource_id": "9", "path": "", "category_id": "100000", "category_name": "Project Import"},
               "Empty parts": {"name": "Empty parts", "effect_id": "3", "resource_id": "", "path": "", "category_id": "", "category_name": "Project Import"}},
             "animations": {"In": {}, "Out": {}, "Combo": {}}, "transitions": {}})"},
        {"the same name in video_effects and effects: the last wins at the first place",
         R"({"effects": [{"name": "A", "effect_id": "from-effects"}, {"name": "C", "effect_id": "c"}],
             "video_effects": [{"name": "A", "effect_id": "from-video"}, {"name": "B", "effect_id": "b"}]})",
         R"({"effects": {
               "A": {"name": "A", "effect_id": "from-effects", "resource_id": "from-effects", "path": "", "category_id": "100000", "category_name": "Project Import"},
               "B": {"name": "B", "effect_id": "b", "resource_id": "b", "path": "", "category_id": "100000", "category_name": "Project Import"},
               "C": {"name": "C", "effect_id": "c", "resource_id": "c", "path": "", "category_id": "100000", "category_name": "Project Import"}},
             "animations": {"In": {}, "Out": {}, "Combo": {}}, "transitions": {}})"},
        {"transitions: only of type transition, never a category id",
         R"({"transitions": [
               {"name": "Mix", "effect_id": "1", "resource_id": "2", "path": "a\\b", "type": "transition", "category_id": "9", "is_overlap": false},
               {"name": "No type", "effect_id": "1"},
               {"name": "Other", "effect_id": "1", "type": "Transition"},
               {"name": "", "effect_id": "1", "type": "transition"}]})",
         R"({"effects": {}, "animations": {"In": {}, "Out": {}, "Combo": {}}, "transitions": {
               "Mix": {"name": "Mix", "effect_id": "1", "resource_id": "2", "path": "a/b", "category_name": "Project Import"}}})"},
        {"animations: the type chooses the sub-category",
         R"({"material_animations": [
               {"animations": [{"name": "Out1", "id": "1", "type": "out", "resource_id": "r"},
                               {"name": "G", "id": "2", "type": "group"},
                               {"name": "C", "id": "3", "type": "combo"}]},
               {"type": "sticker_animation"},
               {"animations": [{"name": "In1", "id": "4"}, {"name": "Odd", "id": "5", "type": "loop"},
                               {"name": "Out1", "id": "6", "type": "out"}, {"name": "No id", "id": ""}]}]})",
         R"({"effects": {}, "animations": {
               "In": {"In1": {"name": "In1", "effect_id": "4", "resource_id": "4", "path": "", "type": "in"},
                      "Odd": {"name": "Odd", "effect_id": "5", "resource_id": "5", "path": "", "type": "in"}},
               "Out": {"Out1": {"name": "Out1", "effect_id": "6", "resource_id": "6", "path": "", "type": "out"}},
               "Combo": {"G": {"name": "G", "effect_id": "2", "resource_id": "2", "path": "", "type": "group"},
                         "C": {"name": "C", "effect_id": "3", "resource_id": "3", "path": "", "type": "group"}}},
             "transitions": {}})"},
    };
    // Each case's materials are placed under "materials" of a document that also has an "id". A
    // null pointer gives no materials, which still yields all three sections with In, Out and
    // Combo present.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string doc =
            c.materials ? std::string(R"({"id": "x", "materials": )") + c.materials + "}" : R"({"id": "x"})";
        // Comparing texts makes member order count as well as values, so record order within each
        // section is tested too.
        EXPECT_EQ(json::to_text(as_one(scan_text(doc))), json::to_text(parse_text(c.expected)));
    }
}

// An empty "materials" object and a document with only unrelated members behave like a document
// with no materials at all.
TEST(ScanTemplates, ADocumentWithoutMaterialsGivesThreeEmptyObjects) {
    const std::string nothing = R"({"effects": {}, "animations": {"In": {}, "Out": {}, "Combo": {}}, "transitions": {}})";
    for (const char* document : {"{}", R"({"materials": {}})", R"({"id": "x", "tracks": []})"}) {
        EXPECT_EQ(json::to_text(as_one(scan_text(document))), json::to_text(parse_text(nothing))) << document;
    }
}

TEST(ScanTemplates, AMalformedDocumentIsAnErrorNamingThePlace) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
    struct Case {
        const char* document;
        const char* message;
    };
    // Messages give a dotted path with array indexes down to the bad value, then the kind found
    // against the kind expected. One wrong-kind list aborts the scan rather than being skipped,
    // and members of an otherwise acceptable record, such as "path", are type-checked too.
    const std::vector<Case> cases = {
        {R"([1])", "the document is an array, expected an object"},
        {R"({"materials": []})", "member 'materials' is an array, expected an object"},
        {R"({"materials": {"video_effects": {}}})", "materials: member 'video_effects' is an object, expected an array"},
        {R"({"materials": {"effects": [{"name": "A", "effect_id": "1"}, 7]}})",
         "materials.effects[1]: expected an object, found an integer"},
        {R"({"materials": {"transitions": [{"name": "A", "effect_id": "1", "type": "transition", "path": 3}]}})",
         "materials.transitions[0]: member 'path' is an integer, expected text"},
        {R"({"materials": {"video_effects": [{"name": 12, "effect_id": "1"}]}})",
         "materials.video_effects[0]: member 'name' is an integer, expected text"},
        {R"({"materials": {"material_animations": [{"animations": [null]}]}})",
         "materials.material_animations[0].animations[0]: expected an object, found null"},
        {R"({"materials": {"material_animations": [{"animations": {}}]}})",
         "materials.material_animations[0]: member 'animations' is an object, expected an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        // ADD_FAILURE records the failure without leaving the test, so the remaining cases still
        // run.
        try {
            scan_text(c.document);
            ADD_FAILURE() << "no error";
        } catch (const json::DocumentError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Each fixture is a directory under `fixtures` holding a draft_content.json that is scanned whole.
TEST(ScanTemplates, LearnsFromTheRealDrafts) {
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    const auto scan = [&](const char* name) {
        return scan_file(join_path(join_path(fixtures, name), "draft_content.json"));
    };

    const ProjectAssets effects = scan("cc580-win-effect-tracks");
    EXPECT_EQ(effects.effects.size(), 32u);
    // The first effect of the draft keeps first place in the result, since record order follows
    // first appearance.
    EXPECT_EQ(effects.effects.members()[0].name(), "Lật Zoom");
    // A full record from a real draft: the category id is kept, and the Windows path comes out
    // with forward slashes.
    EXPECT_EQ(effects.effects.at("Làm mờ bùng nổ"),
              parse_text(R"({"name": "Làm mờ bùng nổ", "effect_id": "7399465788387773701",
                  "resource_id": "7399465788387773701",
                  "path": "C:/Users/Admin/AppData/Local/CapCut/User Data/Cache/effect/7399465788387773701/80e4086c6478ade8690a96c80d2e549e",
                  "category_id": "27296", "category_name": "Project Import"})"));

    const ProjectAssets transitions = scan("cc580-win-transitions");
    std::vector<std::string> names;
    // Transition names come out in order of first appearance, and none of them carries a
    // category_id.
    for (const json::Member& m : transitions.transitions.members()) names.emplace_back(m.name());
    EXPECT_EQ(names, (std::vector<std::string>{"Giảm dần zoom", "Tín hiệu trục trặc 2", "Ba lát", "Lấp lánh",
                                               "Thổi ra", "Trượt xuống"}));
    EXPECT_FALSE(transitions.transitions.at("Ba lát").contains("category_id"));

    // Nine transition materials, two names: Dissolve and the last of eight Mix.
    EXPECT_EQ(scan("cc150-win-multitrack-transitions").transitions.size(), 2u);
    // Three copies of one effect with an empty category id, under "effects".
    const ProjectAssets glow = scan("cc770-win-timelines-layout");
    // ASSERT stops the test before at() is called on a possibly absent key.
    ASSERT_EQ(glow.effects.size(), 1u);
    // A given empty category id is kept rather than replaced by the default.
    EXPECT_EQ(glow.effects.at("DeepGlow").string_at("category_id"), "");

    const ProjectAssets photo = scan("lv550-win-photo-audio");
    // The Out section holds exactly this one record. Its resource_id differs from its effect_id,
    // so a resource_id given in the draft is kept.
    EXPECT_EQ(photo.animations.at("Out"),
              parse_text(R"({"跳转闭幕": {"name": "跳转闭幕", "effect_id": "23302677", "resource_id": "7280420767378969143",
                  "path": "C:/Users/解大力/AppData/Local/JianyingPro/User Data/Cache/effect/23302677/82992a12a8ae1227579be0f66d87d75f",
                  "type": "out"}})"));

}

}  // namespace
}  // namespace splicora
