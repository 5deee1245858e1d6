// The document check finds faults planted in copies of real drafts, each
// at its place, and finds none in the real drafts as CapCut saved them
// (clips that overlap by an overlapping transition's length are how CapCut
// lays such transitions out, not a fault).
#include "base/texts.h"
#include "document/check.h"
#include "batches/check.h"
#include "json/reader.h"
#include "platform/file_system.h"
#include "store/draft_store.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace splicora {
namespace {

json::Value& first_segment(json::Value& doc, std::size_t track = 0) {
    return doc.at("tracks").items()[track].at("segments").items()[0];
}

std::string lines(const std::vector<DocumentProblem>& problems) {
    std::string out;
    for (const DocumentProblem& p : problems) out += p.line() + "\n";
    return out;
}

TEST(DocumentCheck, RealDraftsAsCapCutSavedThemHaveNoProblems) {
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    for (const std::string& name : test::readable_fixture_names()) {
        const DraftStore store(join_path(fixtures, name), Log::discard());
        const json::Value doc = json::parse(read_file(store.content_path()));
        EXPECT_EQ(lines(check_document(doc)), "") << name;
    }
}

TEST(DocumentCheck, FindsFaultsPlantedInARealDraftAtTheirPlace) {
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    const DraftStore store(join_path(fixtures, "cc150-win-multitrack-transitions"), Log::discard());
    const std::string bytes = read_file(store.content_path());
    struct Case {
        const char* what;
        std::function<void(json::Value&)> plant;
        DocumentProblem::Kind kind;
        const char* place;  // the beginning of the problem's line
    };
    using Kind = DocumentProblem::Kind;
    const Case cases[] = {
        {"a missing material", [](json::Value& d) { first_segment(d).set("material_id", "NO-SUCH"); }, Kind::UnknownMaterial,
         "tracks[0].segments[0] (id "},
        {"a missing extra material",
         [](json::Value& d) { first_segment(d).array_at("extra_material_refs").push_back("GONE"); }, Kind::UnknownMaterial,
         "tracks[0].segments[0]"},
        {"overlapping clips",
         [](json::Value& d) {
             json::Value& second = d.at("tracks").items()[0].at("segments").items()[1];
             second.at("target_timerange").set("start", first_segment(d).at("target_timerange").int_at("start") + 1000000);
         },
         Kind::Overlap, "tracks[0].segments[1]"},
        {"a clip of no length", [](json::Value& d) { first_segment(d).at("target_timerange").set("duration", 0); },
         Kind::Length, "tracks[0].segments[0]"},
        {"a clip past its material (photos have no end)",
         [](json::Value& d) {
             first_segment(d).at("source_timerange").set("start", std::int64_t{3600000000});
             first_segment(d, 7).at("source_timerange").set("start", std::int64_t{3600000000});
         },
         Kind::PastMaterial, "tracks[7].segments[0]"},
        {"an id used twice",
         [](json::Value& d) {
             json::Value& second = d.at("tracks").items()[0].at("segments").items()[1];
             second.set("id", first_segment(d).at("id").str());
         },
         Kind::DuplicateId, "tracks[0].segments[1]"},
        {"a missing member", [](json::Value& d) { first_segment(d, 1).erase("target_timerange"); }, Kind::MissingMember,
         "tracks[1].segments[0]"},
        {"a track without type", [](json::Value& d) { d.at("tracks").items()[2].erase("type"); }, Kind::MissingMember,
         "tracks[2]"},
        {"a missing keyframe", [](json::Value& d) { first_segment(d).array_at("keyframe_refs").push_back("NO-KF"); },
         Kind::UnknownKeyframe, "tracks[0].segments[0]"},
    };
    for (const Case& c : cases) {
        json::Value doc = json::parse(bytes);
        c.plant(doc);
        const std::vector<DocumentProblem> problems = check_document(doc);
        ASSERT_EQ(problems.size(), 1u) << c.what << "\n" << lines(problems);
        EXPECT_EQ(problems[0].kind, c.kind) << c.what;
        EXPECT_EQ(problems[0].line().rfind(c.place, 0), 0u) << c.what << ": " << problems[0].line();
    }
}

TEST(DocumentCheck, ANewProblemIsOneTheDocumentDidNotHaveBeforeWhereverItsClipMoved) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
    const json::Value before = json::parse(R"({"materials": {}, "tracks": [{"id": "T", "type": "video", "segments": [
        {"id": "A", "material_id": "M", "target_timerange": {"start": 0, "duration": 1000000}}]}]})");
    // The same missing material, its clip now second, and copied into a new
    // clip (a copy brings no new problem); and a new clip of no length.
    const json::Value after = json::parse(R"({"materials": {}, "tracks": [{"id": "T", "type": "video", "segments": [
        {"id": "B", "material_id": "", "target_timerange": {"start": 0, "duration": 0}},
        {"id": "A", "material_id": "M", "target_timerange": {"start": 0, "duration": 1000000}},
        {"id": "C", "material_id": "M", "target_timerange": {"start": 1000000, "duration": 1000000}}]}]})");
    const auto added = new_problems(baseline_of(before), check_document(after));
    ASSERT_EQ(added.size(), 1u) << lines(added);
    EXPECT_EQ(added[0].line(), "tracks[0].segments[0] (id B): lasts 0:00.000");
    EXPECT_EQ(lines(check_document(json::parse("[1]"))), "document: the document is not a JSON object\n");
}

// The check after an edit reads the document as it was only when the
// edited one has a problem, and finds what new_problems finds; when the
// document as it was cannot be had, every problem counts as brought.
TEST(DocumentCheck, BroughtProblemsAskForTheDocumentBeforeOnlyWhenTheEditedOneHasAProblem) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
    const std::string before = R"({"materials": {"videos": [{"id": "M", "duration": 5000000}]}, "tracks": [
        {"id": "T", "type": "video", "segments": [
        {"id": "A", "material_id": "X", "target_timerange": {"start": 0, "duration": 1000000}}]}]})";
    const std::string sound = R"({"materials": {"videos": [{"id": "M", "duration": 5000000}]}, "tracks": [
        {"id": "T", "type": "video", "segments": [
        {"id": "A", "material_id": "M", "target_timerange": {"start": 0, "duration": 1000000}}]}]})";
    // The missing material it had, and a clip of no length it did not have.
    const std::string worse = R"({"materials": {"videos": [{"id": "M", "duration": 5000000}]}, "tracks": [
        {"id": "T", "type": "video", "segments": [
        {"id": "A", "material_id": "X", "target_timerange": {"start": 0, "duration": 1000000}},
        {"id": "B", "material_id": "M", "target_timerange": {"start": 1000000, "duration": 0}}]}]})";
    struct Case {
        const char* name;
        const std::string& after;
        bool before_readable;
        bool asks;
        std::string brought;
    };
    const Case cases[] = {
        {"a sound edit", sound, true, false, ""},
        {"a problem it had and one it did not", worse, true, true, "tracks[0].segments[1] (id B): lasts 0:00.000\n"},
        {"the document as it was cannot be had", worse, false, true,
         "tracks[0].segments[0] (id A): material_id \"X\" names no material\n"
         "tracks[0].segments[1] (id B): lasts 0:00.000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        const auto found = brought_problems(json::parse(c.after), [&] {
            ++asked;
            if (!c.before_readable) throw IoError("gone");
            return json::parse(before);
        });
        EXPECT_EQ(asked, c.asks ? 1 : 0);
        EXPECT_EQ(lines(found), c.brought);
        if (c.before_readable) {
            EXPECT_EQ(lines(found), lines(new_problems(baseline_of(json::parse(before)), check_document(json::parse(c.after)))));
        }
    }
}

// A problem is new only when the document did not have it before: judged
// by what it is about (the clip and the kind; the material and the clip;
// the two clips and the stretch they share), never by where it stands.
TEST(DocumentCheck, NewProblemsByWhatTheyAreAbout) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
    // A track V: "id@start+length" clips of material M (10 s long), each
    // reading its source from `from` as long as it plays; duration 30 s.
    struct Clip {
        const char* id;
        std::int64_t start, length;
        std::int64_t from = 0;
        const char* material = "M";
    };
    const auto doc = [](std::vector<Clip> clips, const char* extra_materials = "") {
        std::string text = R"({"duration": 30000000, "materials": {"videos": [{"id": "M", "type": "video",
            "duration": 10000000}, {"id": "N", "type": "video", "duration": 10000000}])";
        text += extra_materials;
        text += R"(}, "tracks": [{"id": "V", "type": "video", "segments": [)";
        for (std::size_t i = 0; i < clips.size(); ++i) {
            const Clip& c = clips[i];
            text += (i ? "," : "") + std::string(R"({"id": ")") + c.id + R"(", "material_id": ")" + c.material +
                    R"(", "source_timerange": {"start": )" + std::to_string(c.from) + R"(, "duration": )" +
                    std::to_string(c.length) + R"(}, "target_timerange": {"start": )" + std::to_string(c.start) +
                    R"(, "duration": )" + std::to_string(c.length) + "}}";
        }
        return json::parse(text + "]}]}");
    };
    constexpr std::int64_t S = 1000000;
    struct Case {
        const char* what;
        json::Value before, after;
        std::vector<std::string> new_lines;
    };
    const Case cases[] = {
        {"a source past its material, a microsecond shorter",
         doc({{"A", 0, 5 * S, 5500000}}), doc({{"A", 0, 5 * S - 1, 5500000}}), {}},
        {"the same past its material, in a piece of its own",
         doc({{"A", 0, 5 * S, 5500000}}), doc({{"P1", 0, 2 * S, 5500000}, {"P2", 2 * S, 3 * S, 7500000}}), {}},
        {"a source that now runs further past its material",
         doc({{"A", 0, 5 * S, 5500000}}), doc({{"A", 0, 5 * S, 6500000}}),
         {"tracks[0].segments[0] (id A): its source runs to 0:11.500, past its material's 0:10.000"}},
        {"an id used twice, its entries moved",
         doc({{"A", 0, S}}, R"(, "material_animations": [{"id": "X"}, {"id": "X"}])"),
         doc({{"A", 0, S}}, R"(, "material_animations": [{"id": "Y"}, {"id": "X"}, {"id": "X"}])"), {}},
        {"an overlap that stays, its clips moved in the list",
         doc({{"A", 0, 5 * S}, {"B", 4 * S, 5 * S}}), doc({{"C", 20 * S, S}, {"A", 0, 5 * S}, {"B", 4 * S, 5 * S}}), {}},
        {"an overlap that grew",
         doc({{"A", 0, 5 * S}, {"B", 4 * S, 5 * S}}), doc({{"A", 0, 5 * S}, {"B", 3 * S, 6 * S}}),
         {"tracks[0].segments[1] (id B): overlaps tracks[0].segments[0] (0:03.000 – 0:05.000)"}},
        {"an overlap with another clip",
         doc({{"A", 0, 5 * S}, {"B", 4 * S, 5 * S}, {"C", 12 * S, S}}),
         doc({{"A", 0, 5 * S}, {"B", 6 * S, 5 * S}, {"C", 4 * S, S}}),
         {"tracks[0].segments[2] (id C): overlaps tracks[0].segments[0] (0:04.000 – 0:05.000)"}},
        {"a new overlap", doc({{"A", 0, 5 * S}, {"B", 5 * S, 5 * S}}), doc({{"A", 0, 5 * S}, {"B", 4 * S, 5 * S}}),
         {"tracks[0].segments[1] (id B): overlaps tracks[0].segments[0] (0:04.000 – 0:05.000)"}},
        {"a negative length", doc({{"A", 0, S}}), doc({{"A", 0, -1500}}), {"tracks[0].segments[0] (id A): lasts -0:00.001"}},
        {"a track past the duration", doc({{"A", 0, S}}), doc({{"A", 29 * S, 2 * S}}),
         {"tracks[0] (id V): ends at 0:31.000, after the document's duration 0:30.000"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const DocumentProblem& p : new_problems(baseline_of(c.before), check_document(c.after))) {
            got.push_back(p.line());
        }
        EXPECT_EQ(got, c.new_lines) << c.what;
    }
}

// A copy whose bytes differ from the document reads "differs" and names
// the members that differ, even when its tracks are the same.
TEST(DocumentCheck, ACopyNamesTheMembersItHoldsOtherwise) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
    test::TempDir work;
    const std::string project = work / "p";
    const std::string doc = R"({"duration":5000000,"tracks":[],"version":360000})";
    test::write_text(join_path(project, "draft_content.json"), doc);
    test::write_text(join_path(project, "template-2.tmp"), R"({"duration":4000000,"tracks":[],"version":360000})");
    ProjectCheck c = check_project(test::project_at(project));
    ASSERT_EQ(c.copies.size(), 1u);
    EXPECT_EQ(copy_state_text(c.copies[0]), "differs (duration)");
    test::write_text(join_path(project, "template-2.tmp"), R"({"duration": 5000000, "tracks": [], "version": 360000})");
    c = check_project(test::project_at(project));
    EXPECT_EQ(copy_state_text(c.copies[0]), "differs (layout only)");
    test::write_text(join_path(project, "template-2.tmp"), doc);
    c = check_project(test::project_at(project));
    EXPECT_EQ(copy_state_text(c.copies[0]), "identical");
}

}  // namespace
}  // namespace splicora
