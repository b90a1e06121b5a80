/*
 * Lets a window open on a machine without a screen by starting an Xvfb child process and pointing
 * DISPLAY at it. Ensure leaves an existing display alone; otherwise it tries display numbers until
 * a server's socket appears. The process id is kept only on success, and it tells the destructor
 * whether there is a server to stop.
 */
#include "frontend/VirtualDisplay.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace easel {
namespace {

bool Executable(const char* path) { return access(path, X_OK) == 0; }

std::string FindXvfb() {
    for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
        if (Executable(p)) return p;
    return {};
}

// Either file is enough to skip the number, even one left behind by a server that has ended.
bool DisplayTaken(int n) {
    struct stat st {};
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
    return stat(lock.c_str(), &st) == 0 || stat(sock.c_str(), &st) == 0;
}

}  // namespace

bool DisplayAvailable() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

bool VirtualDisplay::Ensure(int width, int height) {
    if (DisplayAvailable()) return true;
    const std::string xvfb = FindXvfb();
    if (xvfb.empty()) {
        error_ = "no display and no Xvfb installed";
        return false;
    }
    // Spread the numbers by process id so parallel test processes rarely collide.
    const int startAt = 100 + static_cast<int>(getpid() % 400);
    // Process id 1234 starts at 100 + 34 = 134, then tries 141, 148 and so on up to 267.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int n = startAt + attempt * 7;
        if (DisplayTaken(n)) continue;
        std::string display = ":";  // appended: GCC 12 at -O3 warns falsely on ":" + string
        display += std::to_string(n);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const pid_t pid = fork();
        if (pid < 0) break;
        if (pid == 0) {
            // Quiet child: Xvfb's start-up chatter is no use in test output.
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execl(xvfb.c_str(), "Xvfb", display.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and stream buffers the
            // child inherited from its parent.
            _exit(127);
        }
        // Wait (up to 5 s) for its socket, or for it to give up.
        const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
        bool exited = false;
        for (int i = 0; i < 100 && !exited; ++i) {
            int status = 0;
            // WNOHANG returns 0 while the child runs. Getting its id back means it has ended and
            // been reaped, so it must not be signalled below.
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;  // display in use or failed
                break;
            }
            struct stat st {};
            if (stat(sock.c_str(), &st) == 0) {
                pid_ = pid;
                setenv("DISPLAY", display.c_str(), 1);
                return true;
            }
            usleep(50 * 1000);
        }
        // A server that never opened its socket is stopped and reaped before the next number is
        // tried.
        if (!exited) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    error_ = "could not start Xvfb";
    return false;
}

VirtualDisplay::~VirtualDisplay() {
    // DISPLAY is removed only if this object set it; waiting after the signal avoids leaving a
    // zombie.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        unsetenv("DISPLAY");
    }
}

}  // namespace easel
