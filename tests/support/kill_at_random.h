// A child process killed at random moments of its run (POSIX): how long an
// uninterrupted run takes is measured first (the shortest of three), then
// each kill falls anywhere within that span. A kill tests the order of the
// steps on disk, not the disk itself.
#pragma once

#ifndef _WIN32

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace splicora::test {

class KillAtRandom {
public:
    // `reset` readies the files before every run; `work` is what the child
    // does (it then exits with status 0).
    KillAtRandom(std::function<void()> reset, std::function<void()> work, unsigned seed)
        : reset_(std::move(reset)), work_(std::move(work)), gen_(seed) {}

    // One run to its end: whether the child exited with status 0. The
    // first three also measure the span.
    bool run_whole() {
        reset_();
        const auto start = std::chrono::steady_clock::now();
        int status = 0;
        waitpid(start_child(), &status, 0);
        span_ = std::min(span_, std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - start));
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // One run killed after a random part of the span: whether the kill came
    // before the child's end.
    bool run_killed() {
        reset_();
        const pid_t pid = start_child();
        std::uniform_int_distribution<long long> delay(0, span_.count());
        std::this_thread::sleep_for(std::chrono::microseconds(delay(gen_)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFSIGNALED(status);
    }

    std::chrono::microseconds span() const { return span_; }

private:
    pid_t start_child() {
        const pid_t pid = fork();
        if (pid != 0) return pid;
        work_();
        _exit(0);
    }

    std::function<void()> reset_;
    std::function<void()> work_;
    std::mt19937 gen_;
    std::chrono::microseconds span_ = std::chrono::microseconds::max();
};

}  // namespace splicora::test

#endif
