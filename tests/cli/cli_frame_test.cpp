#include "cli/actions.h"
#include "cli/cli.h"
#include "cli_runner.h"
#include "batches/buttons.h"

#include <gtest/gtest.h>

#include <sstream>

namespace splicora::cli {
namespace {

using Result = test::CliResult;
using test::run_cli;


TEST(CliFrame, HelpVersionAndUsageErrors) {
    EXPECT_EQ(run_cli({"--version"}).out, "splicora-cli 1.8\n");
    const Result help = run_cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA)"), std::string::npos);
    EXPECT_EQ(run_cli({}).status, 2);
    const Result unknown = run_cli({"explode", "x"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "splicora-cli: unknown action 'explode' (see splicora-cli --help)\n");
    const Result bad_option = run_cli({"split", "--fast", "x"});
    EXPECT_EQ(bad_option.status, 2);
    EXPECT_EQ(bad_option.err, "splicora-cli: unknown option '--fast' for 'split'\n");
    const Result action_help = run_cli({"random-cut", "--help"});
    EXPECT_EQ(action_help.status, 0);
    EXPECT_NE(action_help.out.find("--from"), std::string::npos);
}

// The window names batches by the labels of this table; each label belongs
// to one action of the command line, and each action either mirrors a
// button or says what it does.
TEST(CliFrame, EveryButtonIsAnActionAndEveryActionIsDescribed) {
    for (const ButtonEntry& button : buttons()) {
        SCOPED_TRACE(button.action);
        int found = 0;
        for (const ActionEntry& action : actions()) found += std::string_view(action.name) == button.action;
        EXPECT_EQ(found, 1);
        // The action's help is where a user reads what the button does and
        // whether it can be undone.
        const std::string help = run_cli({button.action, "--help"}).out;
        EXPECT_NE(help.find(button.label), std::string::npos);
        EXPECT_NE(help.find(button.does), std::string::npos);
        if (button.prepare) {
            EXPECT_NE(help.find("splicora-cli undo puts back"), std::string::npos) << help;
        }
    }
    for (const ActionEntry& action : actions()) {
        SCOPED_TRACE(action.name);
        EXPECT_NE(button_label(action.name) != nullptr, action.summary != nullptr);
    }
    EXPECT_EQ(button_label("undo"), nullptr);
    EXPECT_EQ(button_label("save"), nullptr);
}

}  // namespace
}  // namespace splicora::cli
