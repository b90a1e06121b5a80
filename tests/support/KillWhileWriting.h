#pragma once
// Crash tests: a forked child writes in a loop and is killed with SIGKILL at a chosen moment,
// as a power loss or a crash would stop the game. The child reports each completed write;
// the parent waits for some of them, spins a while (no sleeping: the spin only spreads the
// kill moments over the next write), kills, reaps the child and counts every write the child
// reported before it died.
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>

namespace easel::test {

struct KilledWriter {
    int acknowledged = 0;       // writes the child reported as complete
    bool diedBySignal = false;  // killed (true) or its loop ended first
    int exitCode = -1;          // when it exited: 0 when its loop ended, else its failure code
    bool ok() const { return diedBySignal || exitCode == 0; }
};

// `writes(ack)` runs in the child and must call ack() after each completed write; it should
// loop a bounded number of times and may _exit(code) with a code of 2 or more on a failure.
inline KilledWriter KillWhileWriting(int acksBeforeKill, std::uint64_t spins,
                                     const std::function<void(const std::function<void()>& ack)>& writes) {
    KilledWriter result;
    int fds[2];
    if (::pipe(fds) != 0) return result;
    const pid_t child = ::fork();
    if (child < 0) return result;
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a lost parent
        ::close(fds[0]);
        writes([&] {
            const char done = 1;
            if (::write(fds[1], &done, 1) != 1) ::_exit(3);
        });
        ::_exit(0);
    }
    ::close(fds[1]);
    char c;
    while (result.acknowledged < acksBeforeKill && ::read(fds[0], &c, 1) == 1) ++result.acknowledged;
    for (std::uint64_t i = 0; i < spins; ++i) std::atomic_signal_fence(std::memory_order_seq_cst);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    while (::read(fds[0], &c, 1) == 1) ++result.acknowledged;
    ::close(fds[0]);
    result.diedBySignal = WIFSIGNALED(status);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

}  // namespace easel::test
