/*
 * Checks the process helpers by running real programs: starting a program detached in a folder,
 * running one to completion with a time limit, an output limit and a cancel flag, ending the
 * current process at once, and telling from a program name or a process list whether a program
 * matches names_capcut. Most tests start child processes and then poll the file system or the
 * process list, so they need sh, sleep and yes on the path. The tests that start or list processes
 * are built only off Windows, and the one that renames its own process only on Linux.
 */
#include "platform/processes.h"
#include "json/error.h"
#include "support/stand_in_capcut.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace splicora {
namespace {

using test::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

// The program path points into a fresh, empty temporary folder, so the start must fail, and the
// IoError text has to name both the failure and the file.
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

// The cases show that only the part after the last slash or backslash counts, compared without
// regard to case, with or without a trailing ".exe". An empty string or a path ending in a
// separator leaves no base name and gives false, as do names that merely contain the word.
TEST(NamesCapcut, ByTheBaseNameInAnyCaseWithEitherSeparator) {
    struct Case {
        const char* program;
        bool capcut;
    };
    const Case cases[] = {
        {"CapCut.exe", true},
        {"capcut.EXE", true},
        {"CapCut", true},
        {"CAPCUT", true},
        {"C:\\Program Files\\CapCut\\Apps\\CapCut.exe", true},
        {"/home/u/.wine/drive_c/CapCut/CapCut.exe", true},
        {"Z:\\opt/capcut\\capcut", true},
        {"", false},
        {"CapCutHelper.exe", false},
        {"MyCapCut.exe", false},
        {"CapCut.exe.old", false},
        {"CapCut.ex", false},
        {"CapCut .exe", false},
        {"C:\\Program Files\\CapCut\\update.exe", false},
        {"/opt/CapCut/", false},
        {"C:\\CapCut\\", false},
    };
    for (const Case& c : cases) EXPECT_EQ(names_capcut(c.program), c.capcut) << c.program;
}

// EXPECT_EXIT runs the block in a child process. Full buffering on stderr keeps the text in
// memory, so it reaches the output only if end_process_now flushes it. The handler text must be
// absent, which shows that atexit handlers were skipped.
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
    // Polls up to 500 times at 10 ms, about 5 s in all, then checks once more so a file written
    // during the last sleep still counts.
    for (int i = 0; i < 500 && !path_exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return path_exists(path);
}

// The script blocks until "go" exists, and the test writes it only after start_detached has
// returned, so a start_detached that waited for its child would never return. The relative names
// resolve in the working folder, so "started" turning up in dir proves the folder was used.
// Writing to a temporary name and then renaming it keeps appears from seeing a half-written file.
TEST(StartDetached, StartsTheProgramInTheWorkingFolderWithoutWaiting) {
    TempDir dir;
    const std::string program = dir / "update.sh";
    // It waits for a file that only appears after start_detached returned.
    write_file_atomic(program,
                      "#!/bin/sh\n"
                      "while [ ! -e go ]; do sleep 0.01; done\n"
                      "echo \"$0 $#\" > started.tmp && mv started.tmp started\n");
    // The script must carry the execute bit to be started as a program.
    ASSERT_EQ(std::system(("chmod +x '" + program + "'").c_str()), 0);
    start_detached(program, dir.path());
    write_file_atomic(dir / "go", "");
    ASSERT_TRUE(appears(dir / "started"));
    EXPECT_EQ(test::read_text(dir / "started"), program + " 0\n");  // its path and no arguments
}

// The expected output shows stdout and stderr gathered into one string in the order they were
// written.
TEST(RunProgram, CollectsTheOutputAndTheExitCode) {
    const ProgramOutput out =
        run_program({"sh", "-c", "echo out; echo err >&2; exit 3"}, std::chrono::seconds(10), 4096);
    EXPECT_EQ(out.exit_code, 3);
    EXPECT_EQ(out.output, "out\nerr\n");
}

// Four ways to fail: a 300 ms limit on a 30 s sleep, which must end well within 5 s; yes printing
// without end past a 65,536-byte limit; a cancel flag already set before the call; and a program
// that does not exist.
TEST(RunProgram, StopsAProgramThatRunsTooLongPrintsTooMuchOrIsCancelled) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(run_program({"sleep", "30"}, std::chrono::milliseconds(300), 4096), IoError);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_THROW(run_program({"yes"}, std::chrono::seconds(10), 1 << 16), IoError);
    std::atomic<bool> cancel{true};
    EXPECT_THROW(run_program({"sleep", "30"}, std::chrono::seconds(30), 4096, &cancel), IoError);
    EXPECT_THROW(run_program({"no-such-program-splicora"}, std::chrono::seconds(5), 4096), IoError);
}

// The CapCut of process `pid` as the finder lists it, or nothing.
std::optional<RunningProgram> found(long long pid) {
    // Looks through the whole list for this one pid, so other matching processes on the machine do
    // not disturb the test.
    for (const RunningProgram& program : find_running_capcut()) {
        if (program.pid == pid) return program;
    }
    return std::nullopt;
}

// Each case starts a program file under a chosen argv[0], and found_as is the name the finder must
// report. An empty found_as means the process must not be listed at all.
TEST(RunningCapcut, AStandInIsFoundWhileItRunsAndNoLongerOnceItHasEnded) {
    TempDir dir;
    const std::string sleep = test::sleep_program();
    struct Case {
        std::string program;         // the file started
        std::string first_argument;  // its argv[0]
        std::string found_as;        // "": not a CapCut
    };
    const Case cases[] = {
        // By its process name.
        {test::copy_of_sleep(dir.path(), "CapCut"), dir / "CapCut", "CapCut"},
        {test::copy_of_sleep(dir.path(), "capcut.EXE"), "capcut.EXE", "capcut.EXE"},
        // By its first argument, as Wine shows a Windows program.
        {sleep, "CapCut.exe", "CapCut.exe"},
        {sleep, "C:\\Program Files\\CapCut\\Apps\\CapCut.exe", "C:\\Program Files\\CapCut\\Apps\\CapCut.exe"},
        // Other programs.
        {test::copy_of_sleep(dir.path(), "CapCutHelper"), dir / "CapCutHelper", ""},
        {sleep, "C:\\Program Files\\CapCut\\update.exe", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_argument);
        test::StandIn stand_in(c.program, c.first_argument);
        const std::optional<RunningProgram> running = found(stand_in.pid());
        // running->name is read only when the expectation fails, which means running holds a
        // value.
        if (c.found_as.empty()) {
            EXPECT_FALSE(running) << running->name;
            continue;
        }
        ASSERT_TRUE(running);
        EXPECT_EQ(running->name, c.found_as);
        // Ended, but not yet reaped by its parent: no longer running.
        stand_in.kill_unreaped();
        // Checks that the zombie still has a /proc entry, so the next check really shows that
        // ended-but-unreaped processes are left out.
        EXPECT_TRUE(path_exists("/proc/" + std::to_string(stand_in.pid()))) << "the zombie is still listed in /proc";
        EXPECT_FALSE(found(stand_in.pid()));
        // The pid is saved first, because end reaps the process and the pid is then checked once
        // more.
        const long long pid = stand_in.pid();
        stand_in.end();
        EXPECT_FALSE(found(pid));
    }
}

#ifdef __linux__
// Linux process names are limited to 16 bytes including the terminator; the zeroed 17-byte buffer
// holds the old name. The old name is restored before any ASSERT, so a failure cannot leave the
// process renamed.
TEST(RunningCapcut, ThisProcessIsNeverCounted) {
    char name[17] = {};
    ASSERT_EQ(::prctl(PR_GET_NAME, name), 0);
    ASSERT_EQ(::prctl(PR_SET_NAME, "CapCut.exe"), 0);
    const std::string seen = test::read_text("/proc/self/comm");
    const std::vector<RunningProgram> programs = find_running_capcut();
    ::prctl(PR_SET_NAME, name);
    ASSERT_EQ(seen, "CapCut.exe\n") << "this process was not renamed";
    for (const RunningProgram& program : programs) EXPECT_NE(program.pid, ::getpid());
}
#endif

#endif

}  // namespace
}  // namespace splicora
