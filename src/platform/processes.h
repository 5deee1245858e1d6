// Other programs: starting one and leaving it to run, running one to read
// what it prints, finding a running CapCut, and ending this process at once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace splicora {

// Starts `program` (a full path) in `working_dir` and does not wait for it.
// No command interpreter is involved: the program is started directly with
// its path as the only argument. On Windows it gets no console window
// (CREATE_NO_WINDOW); elsewhere it runs in a session of its own with its
// standard streams on the null device. IoError when it cannot be started.
void start_detached(const std::string& program, const std::string& working_dir);

// Ends this process now with `status`: standard output and standard error
// are flushed, nothing else runs (no destructors, no exit handlers, no
// window is closed).
[[noreturn]] void end_process_now(int status);

// A program running now, as it was found.
struct RunningProgram {
    std::int64_t pid = 0;
    // The name it was found by: its file name ("CapCut.exe"), or on systems
    // other than Windows its process name or its first argument as given
    // ("C:\Program Files\CapCut\CapCut.exe" under Wine).
    std::string name;
};

// True when the base name of `program` (a file name, or a path with '/' or
// '\' between its parts) is "CapCut.exe" or "CapCut", in any case:
//   "capcut.EXE", "C:\Program Files\CapCut\CapCut.exe"   yes
//   "CapCutHelper.exe", "C:\CapCut\update.exe", "CapCut.exe.old"   no
bool names_capcut(std::string_view program);

// The CapCut programs running now; this process is never among them.
// On Windows, every process whose program file names CapCut (the system's
// process list). Elsewhere, every process in /proc whose name
// (/proc/PID/comm) or first argument (/proc/PID/cmdline) names CapCut, so
// that one started under Wine counts; a process that has ended but was not
// yet reaped does not. A process that ends or cannot be read while the list
// is read is passed over. IoError when the list itself cannot be read.
// Reading a few hundred processes takes a few milliseconds.
std::vector<RunningProgram> find_running_capcut();

#ifdef _WIN32

// The system's text for a Windows error code, as UTF-8.
std::string windows_error_text(unsigned long code);

#else

struct ProgramOutput {
    int exit_code = -1;  // -1 when it ended by a signal
    std::string output;  // standard output and standard error together
};

// Runs argv[0] (looked up in PATH) with the arguments, standard input on
// the null device, and collects what it prints. It is killed, and an
// IoError thrown, when it runs longer than `limit`, prints more than
// `output_limit` bytes, or `cancel` becomes true. IoError as well when it
// cannot be started.
ProgramOutput run_program(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                          std::size_t output_limit, const std::atomic<bool>* cancel = nullptr);

#endif

}  // namespace splicora
