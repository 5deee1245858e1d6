// Other programs: starting one and leaving it to run, running one to read
// what it prints, and ending this process at once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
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
