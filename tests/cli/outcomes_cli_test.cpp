// One outcome told one way on the command line: for each outcome of the
// table (support/outcome_cases.h), the batch's closing counts and lines,
// the exit status and standard error agree, and the project's own lines
// carry the outcome's tone (a warning or an error line, never a plain one
// for a project that needs the user).
#include "base/log.h"
#include "batches/buttons.h"
#include "cli_runner.h"
#include "platform/fault_points.h"
#include "platform/file_system.h"
#include "support/outcome_cases.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace splicora::cli {
namespace {

TEST(CliOutcomes, EveryPlaceTellsTheSameOutcome) {
    test::ScopedDataDir data;
    for (const test::OutcomeCase& c : test::outcome_cases()) {
        SCOPED_TRACE(c.name);
        test::TempDir work;
        const std::string project = work / c.name;
        test::write_text(join_path(project, "draft_content.json"), c.document);
        std::vector<std::string> args = c.action;
        args.insert(args.begin() + 1, "--no-time");
        args.push_back(project);
        std::optional<fault::ScopedHook> hook;
        if (c.fail_rename) hook.emplace([](fault::Point point, std::string_view) { return point == fault::Point::RenameAway; });
        const test::CliResult r = test::run_cli(args);
        hook.reset();

        EXPECT_EQ(r.status, c.exit_status) << r.out << r.err;
        const std::string named = std::string(c.name) + " (" + project + "): ";
        EXPECT_EQ(r.err.find(named) != std::string::npos, c.named_on_standard_error) << r.err;

        const char* counts = c.counted == test::Counted::Success ? nullptr
                             : c.counted == test::Counted::Failed ? "0 thành công, 1 lỗi, 0 bỏ qua"
                                                                   : "0 thành công, 0 lỗi, 1 bỏ qua";
        const auto at = std::find(r.out_lines.begin(), r.out_lines.end(), counts ? counts : "");
        if (!counts) {
            for (const std::string& line : r.out_lines) EXPECT_EQ(line.find(" thành công, "), std::string::npos) << line;
            continue;
        }
        ASSERT_NE(at, r.out_lines.end()) << r.out;
        if (c.closing_mark) {
            ASSERT_NE(at + 1, r.out_lines.end()) << r.out;
            EXPECT_EQ((at + 1)->rfind(std::string(c.closing_mark) + c.name + ": ", 0), 0u) << *(at + 1);
        } else {
            EXPECT_EQ(at + 1, r.out_lines.end()) << r.out;
        }
    }
}

// The same table through the batch itself: the kinds of the lines it
// tells (a warning is told as one whatever its words), its counts, and
// whether the project needs the user.
TEST(CliOutcomes, TheLinesOfEachOutcomeCarryItsTone) {
    test::ScopedDataDir data;
    for (const test::OutcomeCase& c : test::outcome_cases()) {
        SCOPED_TRACE(c.name);
        test::TempDir work;
        const std::string project = work / c.name;
        test::write_text(join_path(project, "draft_content.json"), c.document);
        const ButtonEntry* button = editing_button(c.action.front());
        ASSERT_NE(button, nullptr);
        const std::vector<std::string> given(c.action.begin() + 1, c.action.end());
        const Projects projects{test::project_at(project)};
        const json::Value no_library = json::Value::object();
        auto checked = button->prepare(projects, parse_arguments(button->action, button->options, given).options,
                                       [&]() -> const json::Value& { return no_library; });
        ASSERT_TRUE(std::holds_alternative<PreparedButton>(checked));
        test::LogLines log;
        BatchContext ctx{log.func(), nullptr, button->action};
        std::optional<fault::ScopedHook> hook;
        if (c.fail_rename) hook.emplace([](fault::Point point, std::string_view) { return point == fault::Point::RenameAway; });
        const BatchResult result = std::get<PreparedButton>(checked).run(projects, ctx);
        hook.reset();

        ASSERT_EQ(result.outcomes.size(), 1u);
        EXPECT_EQ(result.needs_action(), c.exit_status == 1);
        EXPECT_EQ(result.succeeded, c.counted == test::Counted::Success ? 1u : 0u);
        EXPECT_EQ(result.failed, c.counted == test::Counted::Failed ? 1u : 0u);
        EXPECT_EQ(result.skipped, c.counted == test::Counted::Skipped ? 1u : 0u);
        // A warning for the user is told as one; an error line reads as one.
        const bool warned = !log.warnings.empty();
        bool error_line = false;
        for (const std::string& line : log.lines) error_line = error_line || line.find("❌") != std::string::npos ||
                                                                 line.rfind("Lỗi", 0) == 0;
        switch (c.tone) {
            case test::Tone::Plain:
                EXPECT_FALSE(warned) << log.warnings.front();
                break;
            case test::Tone::Warning:
                EXPECT_TRUE(warned);
                break;
            case test::Tone::Error:
                EXPECT_TRUE(error_line);
                break;
        }
    }
}

}  // namespace
}  // namespace splicora::cli
