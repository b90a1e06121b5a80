#pragma once
// The temporary data folders `easel simulate` plays its seeds in. Each is made under the
// temporary root as easel-simulate-<pid>-XXXXXX (the pid of the process that made it) and is
// removed when its seed's run ends, a quit signal included; a process killed outright (SIGKILL,
// a crash) leaves its folder behind, so each run first sweeps the leftovers of such processes.
#include <string>

namespace easel {

// `configured` when set, else $TMPDIR, else /tmp.
std::string SimulateTempRoot(const std::string& configured);

// A new folder easel-simulate-<this pid>-XXXXXX under `root`; empty when it cannot be made.
std::string MakeSimulateTempFolder(const std::string& root);

// Removes the leftovers under `root`: entries whose name is exactly easel-simulate-<pid>-XXXXXX
// (six letters or digits), that are directories themselves (a symbolic link is never followed
// nor removed), owned by this user, and whose process is gone (no process of that pid; one
// that exists but is not ours counts as alive). Anything else is left alone. Returns how many
// were removed; each is named in the log.
int SweepSimulateLeftovers(const std::string& root);

}  // namespace easel
