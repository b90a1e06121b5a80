#pragma once
// `easel simulate`: plays levels headless with the whole-level player over several seeds and
// writes the balance report (app/BalanceReport.h).
//
//   easel simulate [--level N | --all] [--seeds K] [--strategy FILE] [--out DIR] [--content DIR]
//
//   --level N      level N alone, started in a fresh data folder (through the boot scene)
//   --all          every level in turn from a fresh start at level 1 (the default)
//   --seeds K      seeds 1 to K (default 5)
//   --strategy F   the player's strategy (app/SimulationStrategy.h); default: its defaults
//   --out DIR      the report's folder (default docs/balance)
//   --png          the plots as PNG too (PLplot's cairo driver)
//
// A progress bar shows on the terminal while it runs (only when standard output is one).
#include <string>
#include <vector>

#include "app/SimulationRun.h"

namespace easel {

struct SimulateOptions {
    SimulationPlan plan;
    std::string out = "docs/balance";
    bool png = false;      // the plots as PNG too
    bool verbose = false;  // the game's debug lines on standard error
    bool help = false;
};

// Parses the arguments after "simulate". False with `error` naming the bad flag.
bool ParseSimulateOptions(const std::vector<std::string>& args, SimulateOptions& out, std::string& error);
std::string SimulateHelp();

// Runs the command; returns the process exit status.
int RunSimulateCommand(const std::vector<std::string>& args);

}  // namespace easel
