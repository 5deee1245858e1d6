/*
 * Sets and clears the environment variable named kNoCapcutCheckVariable: tests set it to "1", and
 * a CapcutLookOn unsets it for its lifetime. On POSIX, StandIn copies the system sleep program
 * under a chosen name and spawns it for 60 seconds. It then waits until the child's /proc cmdline
 * can be read. It also owns the child: kill_unreaped kills it but leaves it unreaped, and end or
 * the destructor kills it if needed and reaps it.
 */
#include "support/stand_in_capcut.h"

#include "batches/running_capcut.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
extern char** environ;
#endif

namespace splicora::test {

namespace fs = std::filesystem;

namespace {

// A null value removes the variable; on Windows, SetEnvironmentVariableA with a null value removes
// it as well.
void set_switch(const char* value) {
#ifdef _WIN32
    SetEnvironmentVariableA(kNoCapcutCheckVariable, value);
#else
    if (value)
        ::setenv(kNoCapcutCheckVariable, value, 1);
    else
        ::unsetenv(kNoCapcutCheckVariable);
#endif
}

}  // namespace

void look_for_capcut_in_tests_only_when_asked() {
    set_switch("1");
}

CapcutLookOn::CapcutLookOn() {
    set_switch(nullptr);
}

// Sets "1" rather than restoring the earlier value, so an unset variable before construction is
// set afterwards.
CapcutLookOn::~CapcutLookOn() {
    set_switch("1");
}

#ifndef _WIN32

std::string sleep_program() {
    for (const char* path : {"/bin/sleep", "/usr/bin/sleep"}) {
        if (::access(path, X_OK) == 0) return path;
    }
    throw std::runtime_error("no sleep program in /bin or /usr/bin");
}

std::string copy_of_sleep(const std::string& folder, const std::string& name) {
    const fs::path copy = fs::path(folder) / name;
    fs::copy_file(sleep_program(), copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_all, fs::perm_options::add);
    return copy.string();
}

StandIn::StandIn(const std::string& program, const std::string& first_argument) {
    std::string seconds = "60";
    // argv[0] is first_argument, not the program path, so the child's command line can name
    // something other than the file run; "60" keeps the sleep going for a minute unless it is
    // killed.
    char* argv[] = {const_cast<char*>(first_argument.c_str()), seconds.data(), nullptr};
    pid_t pid = 0;
    const int code = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (code != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(code));
    pid_ = pid;
    // posix_spawn returns as soon as the new program replaces the old one,
    // a moment before the system has set its arguments up: /proc/PID/cmdline
    // reads empty until then.
    const std::string arguments = "/proc/" + std::to_string(pid) + "/cmdline";
    // Polls every millisecond for up to 10 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        std::ifstream in(arguments, std::ios::binary);
        if (in.get() != std::char_traits<char>::eof()) return;
        if (std::chrono::steady_clock::now() > deadline) {
            // A constructor that throws gets no destructor, so the child is killed and reaped
            // here.
            end();
            throw std::runtime_error("the stand-in " + program + " did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

StandIn StandIn::named(const std::string& folder, const std::string& name) {
    const std::string copy = copy_of_sleep(folder, name);
    return StandIn(copy, copy);
}

// The moved-from object gets pid -1, so only one object kills and reaps the child.
StandIn::StandIn(StandIn&& other) noexcept : pid_(other.pid_), killed_(other.killed_) {
    other.pid_ = -1;
}

StandIn::~StandIn() {
    end();
}

void StandIn::kill_unreaped() {
    if (pid_ < 0 || killed_) return;
    ::kill(pid_, SIGKILL);
    killed_ = true;
    siginfo_t info{};
    // WNOWAIT waits until the child has died but leaves it unreaped, so its pid stays taken; the
    // loop retries only on EINTR.
    while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
}

void StandIn::end() {
    if (pid_ < 0) return;
    if (!killed_) ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // pid -1 makes later calls, including the destructor's, do nothing.
    pid_ = -1;
}

#endif

}  // namespace splicora::test
