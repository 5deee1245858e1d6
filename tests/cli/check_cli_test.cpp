// `splicora-cli check`: reads, never writes; names the layout, copies and
// side files; exit 0 when clean, 1 when something is found, 2 on usage.
#include "cli_runner.h"
#include "json/reader.h"
#include "json/writer.h"
#include "platform/file_system.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace splicora::cli {
namespace {

using test::run_cli;

TEST(CliCheck, NamesWhatItFindsAndNeverWrites) {
    test::TempDir work;
    // A Timelines project whose root copy drifted, with side files at both levels.
    const std::string p = work / "Dự án";
    const std::string id = "4E96246F-6E19-4a5c-BDE0-B25479BBD47C";
    const std::string good = R"({"version":360000,"platform":{"app_version":"7.7.0"},"last_modified_platform":{"app_version":"8.7.0"},"materials":{"videos":[{"id":"M","type":"video","duration":9000000}]},"tracks":[{"id":"T","type":"video","segments":[{"id":"S","material_id":"M","source_timerange":{"start":0,"duration":3000000},"target_timerange":{"start":0,"duration":3000000}}]}]})";
    std::string broken = good;
    broken.replace(broken.find(R"("material_id":"M")"), 17, R"("material_id":"X")");
    test::write_text(join_path(p, "Timelines/project.json"), R"({"id":"other","main_timeline_id":")" + id + R"("})");
    test::write_text(join_path(p, "Timelines/" + id + "/draft_content.json"), good);
    test::write_text(join_path(p, "Timelines/" + id + "/template-2.tmp"), json::to_text(json::parse(good)));
    test::write_text(join_path(p, "Timelines/" + id + "/template.tmp"), "{}");
    test::write_text(join_path(p, "draft_content.json"), broken);
    test::write_text(join_path(p, "draft_settings"), "[General]\n");
    const auto before = test::snapshot_folder(work.path());

    const auto r = run_cli({"--lang", "en", "check", p});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    for (const std::string& expected :
         {"  layout    Timelines/, main timeline " + id + "\n",
          "  copies    draft_content.json differs (tracks), Timelines/" + id + "/template-2.tmp differs (layout only)\n",
          "  side      draft_settings, Timelines/" + id + "/template.tmp\n",
          std::string("  CapCut    made by 7.7.0, last saved by 8.7.0, format 360000\n"), std::string("  problems  none\n")}) {
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
    }

    // A fault in the document a batch would edit: exit 1, named in the text and the JSON.
    test::write_text(join_path(p, "Timelines/" + id + "/draft_content.json"), broken);
    const auto found = run_cli({"check", "--json", p});
    EXPECT_EQ(found.status, 1);
    const json::Value report = json::parse(found.out);
    ASSERT_EQ(report.size(), 1u);
    const json::Value& problem = report.items()[0].at("problems").items().front();
    EXPECT_EQ(problem.at("kind").str(), "unknown-material");
    EXPECT_EQ(problem.at("place").str(), "tracks[0].segments[0] (id S)");
    EXPECT_EQ(report.items()[0].at("copies").items()[0].at("state").str(), "identical");
    test::write_text(join_path(p, "Timelines/" + id + "/draft_content.json"), good);
    EXPECT_EQ(test::snapshot_folder(work.path()), before);

    // Usage (no folder, a folder that does not exist), and a folder with nothing to read.
    EXPECT_EQ(run_cli({"check"}).status, 2);
    EXPECT_EQ(run_cli({"check", work / "nowhere"}).status, 2);
    test::write_text(join_path(work / "empty", "notes.txt"), "");
    const auto empty = run_cli({"--lang", "en", "check", work / "empty"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.out.find("draft_content.json (missing)"), std::string::npos) << empty.out;
}

}  // namespace
}  // namespace splicora::cli
