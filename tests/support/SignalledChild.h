#pragma once
// Runs an executable as a child process, reads its output (standard output and error) until a
// line of the run shows `marker`, sends it `signal`, reads the rest and waits for its end: for
// tests of how the program ends when the terminal stops it mid-run.
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace easel::test {

struct SignalledChild {
    int status = -1;     // as waitpid gives it; -1 where the child could not be started
    std::string output;  // everything it wrote
    bool markerSeen = false;
};

// `env`: variables set in the child only. `beforeSignal` runs once the marker is seen, before
// the signal (to look at what the run has made so far).
template <class BeforeSignal = void (*)()>
SignalledChild RunUntilThenSignal(const std::string& path, const std::vector<std::string>& args, const std::string& marker,
                                  int signal, const std::vector<std::pair<std::string, std::string>>& env = {},
                                  BeforeSignal beforeSignal = [] {}) {
    SignalledChild r;
    int fds[2];
    if (::pipe(fds) != 0) return r;
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        return r;
    }
    char buf[4096];
    ssize_t n;
    while (!(r.markerSeen = r.output.find(marker) != std::string::npos) && (n = ::read(fds[0], buf, sizeof buf)) > 0)
        r.output.append(buf, static_cast<std::size_t>(n));
    beforeSignal();
    ::kill(child, signal);
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    ::waitpid(child, &r.status, 0);
    return r;
}

}  // namespace easel::test
