// A running CapCut and the command line: every batch that writes projects'
// documents prints one line on standard error and goes on as it would
// without a CapCut; the actions that write no project, refused input and a
// look switched off print nothing of it. The CapCut is a stand-in
// (support/stand_in_capcut.h).
#include "batches/running_capcut.h"
#include "cli_runner.h"
#include "platform/file_system.h"
#include "support/stand_in_capcut.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32

namespace splicora::cli {
namespace {

using Result = test::CliResult;

Result run_cli(std::vector<std::string> args) {
    args.insert(args.begin(), "--no-time");
    return test::run_cli(args);
}

const std::string kLine = std::string(kCapcutRunningLine) + "\n";

class RunningCapcutCli : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* copy : {"a", "b"}) {
            test::copy_tree(join_path(test::samples_dir(), "projects/sample-numbered"), work_ / copy);
        }
        test::write_text(work_ / "sorted.json", R"({"name": "sorted", "steps": [{"action": "sort-by-number"}]})");
    }
    std::string document(const std::string& copy) const {
        return test::read_text(join_path(work_ / copy, "draft_content.json"));
    }
    test::StandIn start_capcut() { return test::StandIn::named(work_.path(), "CapCut.exe"); }

    test::ScopedDataDir data_;
    test::TempDir work_;
    test::CapcutLookOn look_;
};

TEST_F(RunningCapcutCli, EveryBatchThatWritesAddsTheLineOnStandardErrorAndGoesOn) {
    ASSERT_EQ(run_cli({"recipe", "save", "sorted", "--from", work_ / "sorted.json"}).status, 0);
    // The same batch on project a with a CapCut running, on project b
    // without one; each changes the document.
    std::string before_last;
    for (const std::vector<std::string>& batch : std::vector<std::vector<std::string>>{
             {"mute"}, {"recipe", "run", "sorted"}, {"fit-video-to-audio"}}) {
        SCOPED_TRACE(batch.front());
        const std::string before = before_last = document("a");
        std::vector<std::string> on_a = batch, on_b = batch;
        on_a.push_back(work_ / "a");
        on_b.push_back(work_ / "b");
        const Result without = run_cli(on_b);
        EXPECT_EQ(without.status, 0) << without.err;
        EXPECT_EQ(without.err, "");

        test::StandIn capcut = start_capcut();
        const Result with = run_cli(on_a);
        EXPECT_EQ(with.status, 0);
        EXPECT_EQ(with.err, kLine);
        EXPECT_EQ(with.out, without.out);
        EXPECT_NE(document("a"), before);
        EXPECT_EQ(document("a"), document("b"));
    }

    // Undo writes a's document back as the newest batch found it: it says
    // so as well.
    test::StandIn capcut = start_capcut();
    const Result undone = run_cli({"undo"});
    EXPECT_EQ(undone.status, 0);
    EXPECT_EQ(undone.err, kLine);
    EXPECT_NE(undone.out.find("--- HOÀN TẤT HOÀN TÁC (1/1) ---"), std::string::npos) << undone.out;
    EXPECT_EQ(document("a"), before_last);
}

TEST_F(RunningCapcutCli, ActionsThatWriteNoProjectAndRefusedInputSayNothingOfIt) {
    test::StandIn capcut = start_capcut();
    const std::string a = work_ / "a";
    const std::string original = document("a");
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{"list", "--projects", work_.path()}, 0},
        {{"show", a}, 0},
        {{"learn", a}, 0},
        {{"recipe", "save", "sorted", "--from", work_ / "sorted.json"}, 0},
        {{"recipe", "list"}, 0},
        {{"recipe", "show", "sorted"}, 0},
        {{"backups"}, 0},
        {{"mute", "--help"}, 0},
        // Refused before the batch starts.
        {{"random-cut", "--from", "x", a}, 2},
        {{"recipe", "run", "no-such-recipe", a}, 2},
        {{"undo"}, 2},  // nothing to undo
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : std::string()));
        const Result r = run_cli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err.find(kCapcutRunningLine), std::string::npos) << r.err;
    }
    EXPECT_EQ(document("a"), original);
}

TEST_F(RunningCapcutCli, TheEnvironmentSwitchesTheLookOff) {
    test::StandIn capcut = start_capcut();
    struct Case {
        std::optional<std::string> value;
        bool looks;
    };
    const Case cases[] = {{std::nullopt, true}, {"", true}, {"0", true}, {"1", false}, {"yes", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.value_or("(not set)"));
        test::set_environment_variable(kNoCapcutCheckVariable, c.value);
        const Result r = run_cli({"mute", work_ / "a"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.looks ? kLine : "");
    }
}

}  // namespace
}  // namespace splicora::cli

#endif
