// Stand-ins for a running CapCut, for the tests of the look before a batch
// (batches/running_capcut.h): the system's sleep program started under a
// CapCut name, killed and reaped with the object so that none outlives its
// test. No GoogleTest here: the window's tests use it too.
//
// Every test program switches the look off for all its tests
// (look_for_capcut_in_tests_only_when_asked); a test that starts a stand-in
// switches it on with CapcutLookOn. The tests that do are named
// RunningCapcut... and hold one CTest resource lock, so that no stand-in of
// one is alive while another one checks that none is found.
#pragma once

#include <optional>
#include <string>

namespace splicora::test {

// Sets SPLICORA_NO_CAPCUT_CHECK=1 for the whole test program.
void look_for_capcut_in_tests_only_when_asked();

// Switches the look on for the lifetime of the object, then off again.
class CapcutLookOn {
public:
    CapcutLookOn();
    ~CapcutLookOn();
    CapcutLookOn(const CapcutLookOn&) = delete;
    CapcutLookOn& operator=(const CapcutLookOn&) = delete;
};

#ifndef _WIN32

// The system's sleep program.
std::string sleep_program();
// A copy of the sleep program named `name` in `folder`: its path. Started,
// its process name is `name`.
std::string copy_of_sleep(const std::string& folder, const std::string& name);

// A program started with `first_argument` as its argv[0] and "60" after it.
class StandIn {
public:
    // Returns once /proc shows the program's arguments.
    StandIn(const std::string& program, const std::string& first_argument);
    // A copy of sleep named `name` in `folder`, started by its path.
    static StandIn named(const std::string& folder, const std::string& name);
    ~StandIn();  // end()
    StandIn(StandIn&& other) noexcept;
    StandIn& operator=(StandIn&&) = delete;
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    long long pid() const { return pid_; }
    // Kills it and returns once it has ended, without reaping it: its
    // process stays in the list as a zombie until end().
    void kill_unreaped();
    // Kills it (if it still runs) and reaps it.
    void end();

private:
    int pid_ = -1;
    bool killed_ = false;
};

#endif

}  // namespace splicora::test
