#pragma once
// The balance report of a simulation (app/SimulationRun.h), for a level designer:
//   levels.csv     one row per level and seed: time to the gate, first purchase, longest and
//                  median wait for something new to become affordable, longest and median
//                  time between purchases, idle time, pictures sold, wall time
//   purchases.csv  one row per purchase: level, seed, game second, what, price
//   affordable.csv one row per thing on offer the first time the wallet covered it: level,
//                  seed, game second, what, price
//   wallet.csv     one row per sample: level, seed, game second, wallet, coins collected so far,
//                  coins collected in the minute before (income per minute)
//   summary.md     a table per level, one row per seed and a row of medians, each figure marked
//                  against the pacing targets
//   levelN.svg     per level: the wallet and the income per minute over game time, one line per
//                  seed, purchases marked (app/BalancePlots.h)
#include <string>
#include <vector>

#include "app/SimulationRun.h"

namespace easel {

struct PacingTargets {
    double firstPurchaseSeconds = 30;  // the first thing to buy is in reach within this
    double gapSeconds = 120;           // then something new affordable at least this often
    double gateMinutesLow = 10;        // a player who plays well reaches the gate in this band
    double gateMinutesHigh = 20;
    double wallSeconds = 2;            // the simulator plays a whole level in this wall time
};

// The figures of one level run; seconds, -1 where there is nothing to measure.
struct RunFigures {
    double gateMinutes = -1;
    double firstPurchase = -1;  // game seconds to the first purchase
    // The waits for something new: the time from one thing on offer becoming affordable to the
    // next (the gate is one of them; a run that ends before the gate adds its wait to the
    // end). Things that came within a second of each other are one step.
    double longestGap = -1;
    double medianGap = -1;
    // The time between two purchases, or from the last one to the gate.
    double longestPurchaseGap = -1;
    double medianPurchaseGap = -1;
    double idleMinutes = 0;
};
RunFigures FiguresOf(const LevelRun& run);

// Coins collected in the `windowSeconds` before each sample (income per minute with 60).
std::vector<double> IncomePerWindow(const std::vector<SimSample>& samples, double windowSeconds = 60);

std::string LevelsCsv(const std::vector<LevelRun>& runs);
std::string PurchasesCsv(const std::vector<LevelRun>& runs);
std::string AffordableCsv(const std::vector<LevelRun>& runs);
std::string WalletCsv(const std::vector<LevelRun>& runs);

// One markdown table row of a run: | seed | gate | first purchase | longest wait for something
// new | median wait | longest gap between purchases | idle | pictures | wall |, each figure
// with a target followed by "✓" or "✗".
std::string SummaryRow(const LevelRun& run, const PacingTargets& targets);
// `played` says how the levels were started (in turn from level 1, or one level alone); it
// follows the targets in the header when not empty.
std::string SummaryMarkdown(const std::vector<LevelRun>& runs, const PacingTargets& targets, const std::string& played = "");

// Writes every file of the report into `folder` (made when missing). False with `error`
// naming the file that could not be written.
// With `png` the plots are written as levelN.png as well.
bool WriteBalanceReport(const std::string& folder, const std::vector<LevelRun>& runs, const PacingTargets& targets,
                        std::string& error, bool png = false, const std::string& played = "");

}  // namespace easel
