// The document check finds faults planted in copies of real drafts, each
// at its place, and finds none in the real drafts as CapCut saved them
// (clips that overlap by an overlapping transition's length are how CapCut
// lays such transitions out, not a fault).
#include "document/check.h"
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
    const json::Value before = json::parse(R"({"materials": {}, "tracks": [{"id": "T", "type": "video", "segments": [
        {"id": "A", "material_id": "M", "target_timerange": {"start": 0, "duration": 1000000}}]}]})");
    // The same missing material, its clip now second, and copied into a new
    // clip (a copy brings no new problem); and a new clip of no length.
    const json::Value after = json::parse(R"({"materials": {}, "tracks": [{"id": "T", "type": "video", "segments": [
        {"id": "B", "material_id": "", "target_timerange": {"start": 0, "duration": 0}},
        {"id": "A", "material_id": "M", "target_timerange": {"start": 0, "duration": 1000000}},
        {"id": "C", "material_id": "M", "target_timerange": {"start": 1000000, "duration": 1000000}}]}]})");
    const auto added = new_problems(check_document(before), check_document(after));
    ASSERT_EQ(added.size(), 1u) << lines(added);
    EXPECT_EQ(added[0].line(), "tracks[0].segments[0] (id B): lasts 0:00.000");
    EXPECT_EQ(lines(check_document(json::parse("[1]"))), "document: the document is not a JSON object\n");
}

}  // namespace
}  // namespace splicora
