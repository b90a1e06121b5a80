/*
 * Keeps the first quit signal in a flag that the program polls, and lets a second one take its
 * default action.
 */
#include "app/QuitSignals.h"

#include <cstring>
#include <initializer_list>

namespace easel {
namespace {

volatile std::sig_atomic_t g_received = 0;

extern "C" void OnQuitSignal(int signal) {
    if (g_received != 0) {
        // Asked twice: the default action, now (signal and raise are async-signal-safe).
        std::signal(signal, SIG_DFL);
        // The signal is blocked while its own handler runs, so this one takes effect when the
        // handler returns.
        std::raise(signal);
        return;
    }
    g_received = signal;
}

}  // namespace

void InstallQuitSignals() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
}

int QuitSignalReceived() { return static_cast<int>(g_received); }

void ClearQuitSignal() { g_received = 0; }

}  // namespace easel
