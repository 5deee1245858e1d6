/*
 * Looks for running CapCut processes, starts a program detached from this one, and ends this
 * process at once. On POSIX it can also run a program to completion while collecting its output.
 * names_capcut is the single test of a program name, used both by the Windows snapshot walk and by
 * the /proc walk. The /proc walk reads comm and then the first argument of cmdline, and drops
 * processes that have already ended. run_program reads the child's merged output through a pipe,
 * checking cancellation, a deadline and an output cap between reads; tripping any of them kills
 * and reaps the child before an IoError is raised.
 */
#include "platform/processes.h"

#include "json/error.h"
#include "platform/file_system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
// environ hands this process's own environment to posix_spawn and posix_spawnp.
extern char** environ;
#endif

namespace splicora {

namespace {

// Only ASCII A-Z are folded; every other byte, UTF-8 included, must match exactly.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

bool names_capcut(std::string_view program) {
    // Both separators are looked for, so Windows paths seen under Wine work too: "C:\Program
    // Files\CapCut\CapCut.exe" gives "CapCut.exe", which matches, while "CapCutHelper.exe" does
    // not.
    const std::size_t separator = program.find_last_of("/\\");
    const std::string_view base = separator == std::string_view::npos ? program : program.substr(separator + 1);
    return same_ignoring_case(base, "CapCut.exe") || same_ignoring_case(base, "CapCut");
}

#ifdef _WIN32

std::string windows_error_text(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (length > 0 && buffer) text.assign(buffer, length);
    if (buffer) LocalFree(buffer);
    // Trailing line breaks, spaces and dots are trimmed, so a message ending in ".\r\n" loses
    // those three characters.
    while (!text.empty() &&
           (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    if (text.empty()) return "error " + std::to_string(code);
    try {
        // The wide text becomes UTF-8 through std::filesystem::path; if that conversion throws,
        // the bare code is reported instead.
        return utf8_from_path(std::filesystem::path(text));
    } catch (const std::exception&) {
        return "error " + std::to_string(code);
    }
}

void start_detached(const std::string& program, const std::string& working_dir) {
    const std::wstring application = wide_from_utf8(program);
    // The program is quoted as the first word so that a path with spaces stays one argument; the
    // buffer is writable because CreateProcessW may change the command line in place.
    std::wstring command_line = L"\"" + application + L"\"";
    const std::wstring folder = wide_from_utf8(working_dir);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        throw IoError("cannot start " + program + ": " + windows_error_text(GetLastError()));
    }
    // Both handles are closed at once: the new process keeps running and is never waited on here.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

void end_process_now(int status) {
    std::cout.flush();
    std::cerr.flush();
    // The streams are flushed by hand because TerminateProcess runs no exit-time cleanup at all.
    std::fflush(nullptr);
    // TerminateProcess rather than ExitProcess: no library gets to run its
    // detach code while other threads may hold its locks.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    // Reached only if TerminateProcess returns.
    std::_Exit(status);
}

std::vector<RunningProgram> find_running_capcut() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        throw IoError("cannot list the running programs: " + windows_error_text(GetLastError()));
    }
    struct Closer {
        HANDLE handle;
        ~Closer() { CloseHandle(handle); }
    } closer{snapshot};
    const DWORD self = GetCurrentProcessId();
    std::vector<RunningProgram> found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == self) continue;
        std::string name;
        try {
            name = utf8_from_path(std::filesystem::path(entry.szExeFile));
        } catch (const std::exception&) {
            continue;  // not valid UTF-16: not CapCut's name either
        }
        if (names_capcut(name)) found.push_back({static_cast<std::int64_t>(entry.th32ProcessID), std::move(name)});
    }
    return found;
}

#else

namespace {

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    // Init and destroy are tied to construction and destruction, so each early throw in the spawn
    // code below still releases the object.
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
    // The pointers borrow the strings' storage, so argv must outlive every use of the result; the
    // trailing nullptr ends the list.
    for (const std::string& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

std::string message(int code) {
    return std::system_category().message(code);
}

void reap(pid_t pid) {
    int status = 0;
    // waitpid is retried only after EINTR, so the killed child is collected rather than left as a
    // zombie.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

void start_detached(const std::string& program, const std::string& working_dir) {
    SpawnActions files;
    // The child's standard input, output and error all go to /dev/null, so it holds none of this
    // process's streams.
    posix_spawn_file_actions_addopen(&files.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files.actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files.actions, 2, "/dev/null", O_WRONLY, 0);
    if (!working_dir.empty()) posix_spawn_file_actions_addchdir_np(&files.actions, working_dir.c_str());
    SpawnAttributes attributes;
    // POSIX_SPAWN_SETSID puts the child in a session of its own, apart from this process's
    // terminal.
    posix_spawnattr_setflags(&attributes.attributes, POSIX_SPAWN_SETSID);
    const std::vector<std::string> arguments = {program};
    std::vector<char*> argv = argument_pointers(arguments);
    pid_t pid = 0;
    // posix_spawn, unlike posix_spawnp below, does not search PATH, so program must be a path to
    // the file.
    const int code = ::posix_spawn(&pid, program.c_str(), &files.actions, &attributes.attributes, argv.data(), environ);
    if (code != 0) throw IoError("cannot start " + program + ": " + message(code));
}

void end_process_now(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // _Exit skips atexit handlers and static destructors; only the flushes above run.
    std::_Exit(status);
}

namespace {

// The first `limit` bytes of a file of /proc; nothing when it cannot be
// opened or read (the process has ended, or is not ours to read).
std::optional<std::string> read_proc_file(const std::string& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes(limit, '\0');
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd, bytes.data() + got, limit - got);
        // A read cut short by a signal is retried; any other error gives nothing.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Shorter contents are trimmed to what was read; longer ones are cut at limit.
    bytes.resize(got);
    return bytes;
}

// The process of /proc/PID has ended: it is a zombie ('Z') or dead ('X')
// waiting for its parent, or gone. /proc/PID/stat is "PID (NAME) STATE ...",
// and NAME may hold spaces and parentheses.
bool has_ended(const std::string& folder) {
    const std::optional<std::string> stat = read_proc_file(folder + "/stat", 512);
    if (!stat) return true;
    // rfind takes the last ')', so a name holding ") S" cannot fool it: for "42 (a) S) R 1 …" the
    // byte two past it is 'R'.
    const std::size_t name_end = stat->rfind(')');
    // Text too short to hold a state counts as ended, like an unreadable file.
    if (name_end == std::string::npos || name_end + 2 >= stat->size()) return true;
    const char state = (*stat)[name_end + 2];
    return state == 'Z' || state == 'X';
}

// The name that makes the process of /proc/PID a CapCut, or "".
std::string capcut_name(const std::string& folder) {
    if (std::optional<std::string> comm = read_proc_file(folder + "/comm", 64)) {
        if (!comm->empty() && comm->back() == '\n') comm->pop_back();
        if (names_capcut(*comm)) return *comm;
    }
    // The arguments, each ended by a NUL: the first is the program as it
    // was started ("C:\Program Files\CapCut\CapCut.exe" under Wine).
    if (const std::optional<std::string> arguments = read_proc_file(folder + "/cmdline", 4096)) {
        // With no NUL among the bytes read, find gives npos and the whole text is taken.
        std::string first = arguments->substr(0, arguments->find('\0'));
        if (names_capcut(first)) return first;
    }
    return {};
}

}  // namespace

std::vector<RunningProgram> find_running_capcut() {
    // closedir as the deleter closes the directory on every exit, throws included.
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    if (!proc) throw IoError("cannot list the running programs: /proc: " + message(errno));
    const std::string self = std::to_string(::getpid());
    std::vector<RunningProgram> found;
    while (const dirent* entry = ::readdir(proc.get())) {
        const std::string id = entry->d_name;
        // Only all-digit entries are process folders; the rest of /proc is skipped, and so is this
        // process.
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos || id == self) continue;
        const std::string folder = "/proc/" + id;
        std::string name = capcut_name(folder);
        if (name.empty() || has_ended(folder)) continue;
        found.push_back({std::stoll(id), std::move(name)});
    }
    return found;
}

ProgramOutput run_program(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                          std::size_t output_limit, const std::atomic<bool>* cancel) {
    if (argv.empty()) throw InvalidInput("no program to run");
    int pipe_ends[2];
    // O_CLOEXEC keeps both pipe ends out of the child's program; the child's copies on 1 and 2
    // come from dup2, which does not carry the flag.
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) throw IoError("cannot run " + argv[0] + ": " + message(errno));
    SpawnActions files;
    posix_spawn_file_actions_addopen(&files.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files.actions, pipe_ends[1], 1);
    posix_spawn_file_actions_adddup2(&files.actions, pipe_ends[1], 2);
    std::vector<char*> pointers = argument_pointers(argv);
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0]; standard output and error share one pipe, so their
    // text arrives interleaved in result.output.
    const int code = ::posix_spawnp(&pid, argv[0].c_str(), &files.actions, nullptr, pointers.data(), environ);
    ::close(pipe_ends[1]);
    // The parent's write end was closed just above, so end of input arrives once the child, and
    // anything that inherited its output, has closed theirs.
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
            // The limit is shown in whole seconds, rounded down: a 1500 ms limit reads "took
            // longer than 1 s".
            failure = "took longer than " + std::to_string(limit.count() / 1000) + " s";
            break;
        }
        pollfd watch{pipe_ends[0], POLLIN, 0};
        // poll waits at most 50 ms, so cancel and the deadline are checked again at least that
        // often even when the child prints nothing.
        const int ready = ::poll(&watch, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
        if (ready < 0 && errno != EINTR) {
            failure = "could not be read: " + message(errno);
            break;
        }
        // A timeout or an interrupted poll goes back to the checks at the top of the loop.
        if (ready <= 0) continue;
        const ssize_t got = ::read(pipe_ends[0], buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            failure = "could not be read: " + message(errno);
            break;
        }
        if (got == 0) break;  // every writer closed: the program has ended or is ending
        result.output.append(buffer, static_cast<std::size_t>(got));
        // The cap is checked after appending, so output can exceed output_limit by up to one
        // 8192-byte read before the child is stopped.
        if (result.output.size() > output_limit) {
            failure = "printed more than " + std::to_string(output_limit) + " bytes";
            break;
        }
    }
    ::close(pipe_ends[0]);
    if (!failure.empty()) {
        ::kill(pid, SIGKILL);
        // The child is killed and reaped before the throw, so it neither keeps running nor stays a
        // zombie.
        reap(pid);
        throw IoError(argv[0] + " " + failure);
    }
    // Its output is closed; wait for it to end, within the same limit.
    int status = 0;
    // The deadline is the one set before reading, so reading and waiting together stay within
    // limit.
    for (;;) {
        // WNOHANG lets the loop check the deadline and cancel between tries, sleeping 10 ms each
        // time through a poll with no descriptors.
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
    // A child ended by a signal has no exit status and is reported as -1.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

#endif

}  // namespace splicora
