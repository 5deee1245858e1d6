#include "platform/processes.h"
#include "json/error.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace splicora {
namespace {

using test::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(StartDetached, AProgramThatCannotBeStartedIsAnError) {
    TempDir dir;
    try {
        start_detached(dir / "update.exe", dir.path());
        FAIL() << "a missing program was started";
    } catch (const IoError& e) {
        EXPECT_THAT(e.what(), HasSubstr("cannot start"));
        EXPECT_THAT(e.what(), HasSubstr("update.exe"));
    }
}

TEST(EndProcessNow, FlushesWhatWasWrittenAndRunsNothingElse) {
    EXPECT_EXIT(
        {
            std::setvbuf(stderr, nullptr, _IOFBF, 4096);  // held back until flushed
            std::atexit([] { std::fputs("exit handler ran", stderr); });
            std::fputs("Error: last words", stderr);
            end_process_now(0);
        },
        ::testing::ExitedWithCode(0), ::testing::AllOf(HasSubstr("Error: last words"), Not(HasSubstr("handler"))));
}

#ifndef _WIN32

// Waits for a file that another process writes.
bool appears(const std::string& path) {
    for (int i = 0; i < 500 && !path_exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return path_exists(path);
}

TEST(StartDetached, StartsTheProgramInTheWorkingFolderWithoutWaiting) {
    TempDir dir;
    const std::string program = dir / "update.sh";
    // It waits for a file that only appears after start_detached returned.
    write_file_atomic(program,
                      "#!/bin/sh\n"
                      "while [ ! -e go ]; do sleep 0.01; done\n"
                      "echo \"$0 $#\" > started.tmp && mv started.tmp started\n");
    ASSERT_EQ(std::system(("chmod +x '" + program + "'").c_str()), 0);
    start_detached(program, dir.path());
    write_file_atomic(dir / "go", "");
    ASSERT_TRUE(appears(dir / "started"));
    EXPECT_EQ(test::read_text(dir / "started"), program + " 0\n");  // its path and no arguments
}

TEST(RunProgram, CollectsTheOutputAndTheExitCode) {
    const ProgramOutput out =
        run_program({"sh", "-c", "echo out; echo err >&2; exit 3"}, std::chrono::seconds(10), 4096);
    EXPECT_EQ(out.exit_code, 3);
    EXPECT_EQ(out.output, "out\nerr\n");
}

TEST(RunProgram, StopsAProgramThatRunsTooLongPrintsTooMuchOrIsCancelled) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(run_program({"sleep", "30"}, std::chrono::milliseconds(300), 4096), IoError);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_THROW(run_program({"yes"}, std::chrono::seconds(10), 1 << 16), IoError);
    std::atomic<bool> cancel{true};
    EXPECT_THROW(run_program({"sleep", "30"}, std::chrono::seconds(30), 4096, &cancel), IoError);
    EXPECT_THROW(run_program({"no-such-program-splicora"}, std::chrono::seconds(5), 4096), IoError);
}

#endif

}  // namespace
}  // namespace splicora
