// After a batch, each saved document is checked: a problem the edit brought
// is a warning line for its project and a warning of its outcome; one the
// document already had is not; the save stands either way.
#include "base/texts.h"
#include "batches/batch.h"
#include "json/reader.h"
#include "platform/file_system.h"
#include "store/projects.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace splicora {
namespace {

// One clip with a material that does not exist, already before any batch.
const char* const kDocument = R"({"materials": {"videos": []}, "tracks": [{"id": "T", "type": "video", "segments": [
    {"id": "A", "material_id": "GONE", "target_timerange": {"start": 0, "duration": 1000000}},
    {"id": "B", "material_id": "", "target_timerange": {"start": 1000000, "duration": 1000000}}]}]})";

// Runs a one-project batch over `folder` whose only step applies `op` through step::run with an
// empty row. The batch's lines go into `lines`, so a test can look for each warning both in the
// outcome and in the log.
BatchResult run_edit(const std::string& folder, const step::Operation& op, test::LogLines& lines) {
    BatchContext ctx{lines.func(), nullptr, "test"};
    return run_batch({project_entry_for(folder)}, ctx, BatchFrame{}, [&](const ProjectEntry& p, const step::Context& c) {
        return step::run(p, c, step::Row{}, op);
    });
}

// Both cases share one folder and run in order, so the second edit starts from the document the
// first one saved. The first edit only sets a volume, so clip A, with its missing material, is
// still at segments[0] when the second edit runs.
TEST(BroughtProblems, OnlyWhatTheEditBroughtIsAWarningAndTheSaveStands) {
    test::ScopedDataDir data;
    test::TempDir work;
    const std::string folder = work / "p";
    test::write_text(join_path(folder, "draft_content.json"), kDocument);

    // One edit and the warnings its outcome must carry, in order; an empty list means the edit
    // brought no new problem.
    struct Case {
        const char* what;
        step::Operation op;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"an edit that keeps the old problem and brings none",
         [](json::Value& d) {
             // B gets a volume. A's material was already missing before the batch, so it is not a
             // warning here.
             d.at("tracks").items()[0].at("segments").items()[1].set("volume", 0.0);
             return true;
         },
         {}},
        {"an edit that makes a clip of no length and moves the old problem's clip",
         [](json::Value& d) {
             // B gets a length of 0, which is a new problem. A is moved behind B: its index
             // changes, but its missing material is still the old problem and not a warning. After
             // the move B is at segments[0], which is the path in the expected line.
             auto& segments = d.at("tracks").items()[0].at("segments");
             segments.items()[1].at("target_timerange").set("duration", 0);
             // Copied out before erase(0) removes the element it was taken from.
             json::Value moved = segments.items()[0];
             segments.erase(0);
             segments.push_back(std::move(moved));
             return true;
         },
         {"   ⚠️ Lô này gây lỗi mới trong tài liệu: tracks[0].segments[0] (id B): dài 0:00.000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::LogLines lines;
        const BatchResult result = run_edit(folder, c.op, lines);
        // The batch holds exactly one project, so there is exactly one outcome.
        ASSERT_EQ(result.outcomes.size(), 1u);
        // A brought problem does not make the outcome fail: it is still Done, and the document is
        // saved.
        EXPECT_EQ(result.outcomes[0].kind, OutcomeKind::Done);
        EXPECT_EQ(result.outcomes[0].warnings, c.warnings);
        // Each warning must also appear as a whole log line, not just in the outcome.
        for (const std::string& w : c.warnings) {
            EXPECT_NE(std::find(lines.lines.begin(), lines.lines.end(), w), lines.lines.end()) << w;
        }
    }
    // The second edit was saved all the same.
    EXPECT_EQ(json::parse(test::read_text(join_path(folder, "draft_content.json")))
                  .at("tracks").items()[0].at("segments").items()[0].at("id").str(),
              "B");
}

// Starts from the same document as above, in a fresh data dir and temp folder.
TEST(BroughtProblems, ManyAreNamedUpToALimitThenCounted) {
    test::ScopedDataDir data;
    test::TempDir work;
    const std::string folder = work / "p";
    test::write_text(join_path(folder, "draft_content.json"), kDocument);
    test::LogLines lines;
    const BatchResult result = run_edit(folder, [](json::Value& d) {
        auto& segments = d.at("tracks").items()[0].at("segments");
        json::Value refs = json::Value::array();
        // Eight refs X0 to X7 are added, and none of them names a material in the document, so
        // eight new problems come in at once.
        for (int i = 0; i < 8; ++i) refs.push_back("X" + std::to_string(i));
        segments.items()[1].set("extra_material_refs", std::move(refs));
        return true;
    }, lines);
    ASSERT_EQ(result.outcomes.size(), 1u);
    EXPECT_EQ(result.outcomes[0].kind, OutcomeKind::Done) << result.outcomes[0].error;
    const auto& warnings = result.outcomes[0].warnings;
    // The first kBroughtShown problems are named, one per warning. The rest are folded into one
    // extra counting line at the end, which here counts three.
    ASSERT_EQ(warnings.size(), step::kBroughtShown + 1);
    EXPECT_EQ(warnings.back(), "   ⚠️ … và 3 lỗi mới khác (splicora-cli check).");
}

}  // namespace
}  // namespace splicora
