#pragma once
// Ending the game from the terminal saves like quitting: SIGTERM, SIGINT and SIGHUP only set
// a flag (the one thing a signal handler can do safely), the frame loop sees it between two
// frames and quits as an application does, so the quit broadcast saves and the run waits
// for the save to reach the disk. A second such signal while the first is being handled
// ends the process at once (the save set is crash-safe either way).
#include <csignal>

namespace easel {

// Installs the handlers (SA_RESTART, so that interrupted system calls go on).
void InstallQuitSignals();
// The first quit signal received, or 0.
int QuitSignalReceived();
// Forgets a received signal (tests).
void ClearQuitSignal();

}  // namespace easel
