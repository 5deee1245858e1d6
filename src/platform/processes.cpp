#include "platform/processes.h"

#include "json/error.h"
#include "platform/file_system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
extern char** environ;
#endif

namespace splicora {

#ifdef _WIN32

std::string windows_error_text(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (length > 0 && buffer) text.assign(buffer, length);
    if (buffer) LocalFree(buffer);
    while (!text.empty() &&
           (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    if (text.empty()) return "error " + std::to_string(code);
    try {
        return utf8_from_path(std::filesystem::path(text));
    } catch (const std::exception&) {
        return "error " + std::to_string(code);
    }
}

void start_detached(const std::string& program, const std::string& working_dir) {
    const std::wstring application = path_from_utf8(program).wstring();
    std::wstring command_line = L"\"" + application + L"\"";
    const std::wstring folder = path_from_utf8(working_dir).wstring();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        throw IoError("cannot start " + program + ": " + windows_error_text(GetLastError()));
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

void end_process_now(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // TerminateProcess rather than ExitProcess: no library gets to run its
    // detach code while other threads may hold its locks.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    std::_Exit(status);
}

#else

namespace {

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
};

struct SpawnAttributes {
    posix_spawnattr_t attributes;
    SpawnAttributes() { posix_spawnattr_init(&attributes); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

std::vector<char*> argument_pointers(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const std::string& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

std::string message(int code) {
    return std::system_category().message(code);
}

void reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

void start_detached(const std::string& program, const std::string& working_dir) {
    SpawnActions files;
    posix_spawn_file_actions_addopen(&files.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files.actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files.actions, 2, "/dev/null", O_WRONLY, 0);
    if (!working_dir.empty()) posix_spawn_file_actions_addchdir_np(&files.actions, working_dir.c_str());
    SpawnAttributes attributes;
    posix_spawnattr_setflags(&attributes.attributes, POSIX_SPAWN_SETSID);
    const std::vector<std::string> arguments = {program};
    std::vector<char*> argv = argument_pointers(arguments);
    pid_t pid = 0;
    const int code = ::posix_spawn(&pid, program.c_str(), &files.actions, &attributes.attributes, argv.data(), environ);
    if (code != 0) throw IoError("cannot start " + program + ": " + message(code));
}

void end_process_now(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

ProgramOutput run_program(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                          std::size_t output_limit, const std::atomic<bool>* cancel) {
    if (argv.empty()) throw InvalidInput("no program to run");
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) throw IoError("cannot run " + argv[0] + ": " + message(errno));
    SpawnActions files;
    posix_spawn_file_actions_addopen(&files.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files.actions, pipe_ends[1], 1);
    posix_spawn_file_actions_adddup2(&files.actions, pipe_ends[1], 2);
    std::vector<char*> pointers = argument_pointers(argv);
    pid_t pid = 0;
    const int code = ::posix_spawnp(&pid, argv[0].c_str(), &files.actions, nullptr, pointers.data(), environ);
    ::close(pipe_ends[1]);
    if (code != 0) {
        ::close(pipe_ends[0]);
        throw IoError("cannot run " + argv[0] + ": " + message(code));
    }

    ProgramOutput result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string failure;
    char buffer[8192];
    for (;;) {
        if (cancel && cancel->load()) {
            failure = "was stopped";
            break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            failure = "took longer than " + std::to_string(limit.count() / 1000) + " s";
            break;
        }
        pollfd watch{pipe_ends[0], POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
        if (ready < 0 && errno != EINTR) {
            failure = "could not be read: " + message(errno);
            break;
        }
        if (ready <= 0) continue;
        const ssize_t got = ::read(pipe_ends[0], buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            failure = "could not be read: " + message(errno);
            break;
        }
        if (got == 0) break;  // every writer closed: the program has ended or is ending
        result.output.append(buffer, static_cast<std::size_t>(got));
        if (result.output.size() > output_limit) {
            failure = "printed more than " + std::to_string(output_limit) + " bytes";
            break;
        }
    }
    ::close(pipe_ends[0]);
    if (!failure.empty()) {
        ::kill(pid, SIGKILL);
        reap(pid);
        throw IoError(argv[0] + " " + failure);
    }
    // Its output is closed; wait for it to end, within the same limit.
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) throw IoError("cannot wait for " + argv[0] + ": " + message(errno));
        if (std::chrono::steady_clock::now() >= deadline || (cancel && cancel->load())) {
            ::kill(pid, SIGKILL);
            reap(pid);
            throw IoError(argv[0] + " did not end");
        }
        ::poll(nullptr, 0, 10);
    }
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

#endif

}  // namespace splicora
