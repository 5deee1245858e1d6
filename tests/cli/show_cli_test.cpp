// `splicora-cli show`: the summary lines, usage errors, and projects that
// cannot be shown whole (exit 1, the place named, nothing changed).
#include "cli/cli.h"
#include "cli_runner.h"
#include "platform/file_system.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace splicora::cli {
namespace {

using Result = test::CliResult;
using test::run_cli;


// Joins the samples folder, its projects directory and the given name; the tests that expect
// nothing to be written read these samples in place.
std::string sample(const char* name) { return join_path(join_path(test::samples_dir(), "projects"), name); }

// The run writes an SVG into the scratch folder and must leave the copied project's document
// exactly as it was before.
TEST(CliShow, OneLinePerTrackAndTheFile) {
    test::ScopedDataDir data;
    test::TempDir work;
    const std::string project = work / "overlay";
    test::copy_tree(sample("sample-overlay"), project);
    // The raw text is kept rather than parsed JSON, so the last check catches any rewrite, even
    // one that only changes formatting.
    const std::string before = test::read_text(join_path(project, "draft_content.json"));
    const Result r = run_cli({"show", "--svg", work / "overlay.svg", project});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Expected output: a title line with the project path, a totals line (4 tracks, 7 segments
    // over 0:20.000), one row per track in order with its counts, then the SVG path last; the
    // exact comparison also pins the column spacing, which track #2's longer label pushes out of
    // line.
    EXPECT_EQ(r.out,
              "Lớp phủ & hiệu ứng\t" + project + "\n"
              "  now 0:20.000: 4 tracks, 7 segments\n"
              "  #1 video         segments 4     length 0:20.000  muted 0  keyframes 0  transitions 1  effects 0  animations 2\n"
              "  #2 video (lớp phủ) segments 1     length 0:20.000  muted 0  keyframes 0  transitions 0  effects 0  animations 0\n"
              "  #3 hiệu ứng      segments 1     length 0:06.000  muted 0  keyframes 0  transitions 0  effects 1  animations 0\n"
              "  #4 âm thanh      segments 1     length 0:15.000  muted 0  keyframes 0  transitions 0  effects 0  animations 0\n"
              "  svg: " + work / "overlay.svg" + "\n");
    EXPECT_TRUE(is_regular_file(work / "overlay.svg"));
    EXPECT_EQ(test::read_text(join_path(project, "draft_content.json")), before);
}

// Each usage error exits 2 with one exact message on standard error and nothing on standard
// output; taken.svg must still read "mine" afterwards, so no case may write an SVG before it
// refuses.
TEST(CliShow, UsageErrorsTouchNothing) {
    test::ScopedDataDir data;
    test::TempDir work;
    test::write_text(work / "taken.svg", "mine");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The cases are no project at all, an empty --svg value, a --before batch that does not exist,
    // and a file given as the --svg target when several projects need a folder.
    for (const Case& c : std::vector<Case>{
             {{"show"}, "splicora-cli: 'show' needs at least one PROJECT_DIR\n"},
             {{"show", "--svg", "", sample("sample-overlay")}, "splicora-cli: option '--svg' needs a FILE\n"},
             {{"show", "--before", "2099", sample("sample-overlay")},
              "splicora-cli: no backup batch '2099' (see splicora-cli backups)\n"},
             {{"show", "--svg", work / "taken.svg", sample("sample-overlay"), sample("sample-numbered")},
              "splicora-cli: with several projects, --svg names a folder: " + work / "taken.svg" + " is a file\n"},
         }) {
        const Result r = run_cli(c.args);
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(test::read_text(work / "taken.svg"), "mine");
}

// Projects that cannot be shown are reported on standard error while the rest are still printed
// and drawn, and the exit status becomes 1 rather than the usage status 2.
TEST(CliShow, WhatCannotBeShownIsNamedAndExitsOne) {
    test::ScopedDataDir data;
    test::TempDir work;
    const std::string empty = work / "empty";
    const std::string odd = work / "odd";
    std::filesystem::create_directories(path_from_utf8(empty));
    std::filesystem::create_directories(path_from_utf8(odd));
    // The second segment has no target_timerange, so the document parses but cannot be read whole;
    // the first segment alone still gives a one-second track.
    test::write_text(join_path(odd, "draft_content.json"),
                     R"({"tracks": [{"type": "video", "segments": [{"target_timerange": {"start": 0, "duration": 1000000}},
                         {"material_id": "X"}]}]})");
    // Three projects: an empty folder, the broken document and a good sample, with --svg naming a
    // folder that does not exist yet.
    const Result r = run_cli({"show", "--svg", work / "pictures", empty, odd, sample("sample-numbered")});
    EXPECT_EQ(r.status, 1);
    // Each named as a batch names a project that needs action: "{name} ({folder}): ".
    EXPECT_EQ(r.err, "empty (" + empty + "): no draft_content.json (looked for " +
                         join_path(empty, "draft_content.json") + ")\n"
                         "odd (" + odd + "): " + join_path(odd, "draft_content.json") +
                         ": tracks[0].segments[1]: thiếu mục 'target_timerange'; không vẽ\n");
    // What could be read is shown and drawn all the same.
    EXPECT_NE(r.out.find("  now 0:01.000: 1 track, 1 segment\n"), std::string::npos) << r.out;
    // The folder with no document gets no drawing, but odd.svg is still expected beside the
    // sample's; each SVG is named after its project's folder.
    EXPECT_FALSE(is_regular_file(work / "pictures/empty.svg"));
    EXPECT_TRUE(is_regular_file(work / "pictures/odd.svg"));
    EXPECT_TRUE(is_regular_file(work / "pictures/sample-numbered.svg"));
}

}  // namespace
}  // namespace splicora::cli
