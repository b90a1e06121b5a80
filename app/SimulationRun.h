#pragma once
// Plays levels headless with the whole-level player (customers/ShopLoopBot) for a balance
// report: one fresh data folder per seed, the real game as the executable starts it, frames
// of the strategy's time step and no rendering. What a level designer reads from one level
// played with one seed: when each thing was bought and at what price, the wallet and the
// coins collected so far every few seconds, the time with nothing to do but wait for money,
// and the time to the gate.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/SimulationStrategy.h"

namespace easel {

struct SimPurchase {
    double second = 0;  // game seconds from the level's start to the purchase's completion
    std::string what;   // the area's object name, or "Cashier", "Assistant 2", "Capacity 1", ...
    int price = 0;      // coins
};

// The moment something on offer first became affordable: its wallet covered the price of an area
// on show (the gate too) or of a hire or upgrade the stand offers. An item counts once, unless
// its price rises after it (a shelf group dearer once another is started): it is new again at
// its new price.
struct SimOffer {
    double second = 0;  // game seconds from the level's start
    std::string what;   // named as in the purchases
    int price = 0;
};

struct SimSample {
    double second = 0;
    int wallet = 0;
    int earned = 0;  // coins collected since the level's start
};

struct LevelRun {
    int level = 0;
    std::uint64_t seed = 0;
    bool reachedGate = false;
    double gateSecond = -1;  // game seconds from the level's start to the win; -1 when not reached
    int gatePrice = 0;
    int startWallet = 0;
    double idleSeconds = 0;   // nothing to collect, serve, carry or paint, and nothing affordable
    int drawingsSold = 0;
    double gameSeconds = 0;   // played in this level
    double wallSeconds = 0;   // wall time for it (one core)
    long long frames = 0;
    std::vector<SimPurchase> purchases;
    std::vector<SimOffer> affordable;  // in order of time
    std::vector<SimSample> samples;
};

struct SimulationPlan {
    int firstLevel = 1;
    int lastLevel = 1;
    // True: each seed starts a fresh game at level 1 (the boot scene's choice) and plays the
    // levels in turn through the win panel's continue, the wallet carried over; levels before
    // firstLevel are played but not reported. False: the boot scene starts firstLevel in a
    // fresh data folder (its own starting wallet), past the guide from level 2 on.
    bool inTurn = false;
    std::vector<std::uint64_t> seeds{1};
    SimulationStrategy strategy;
    std::string contentDir;  // empty: the source tree's content folder
    // Where each seed's fresh data folder is made (and removed at the end); empty: $TMPDIR,
    // or /tmp without one. Leftovers of runs killed outright are swept there first
    // (app/SimulateTempFolders.h).
    std::string tempRoot;
    // Asked between two frames; true ends the run at once (a quit signal): the seed's data
    // folder goes as at a normal end and RunSimulation returns false with kSimulationStopped.
    std::function<bool()> stop;
};

inline constexpr const char* kSimulationStopped = "stopped before the end";

// Called between frames, at most every few hundred frames: the level and seed being played
// and its game seconds so far.
using SimulationProgress = std::function<void(int level, std::uint64_t seed, double gameSeconds)>;

// Plays the plan; a level that is not won within the strategy's maxMinutes ends its seed's
// run. False with `error` when the game cannot start.
bool RunSimulation(const SimulationPlan& plan, const SimulationProgress& progress, std::vector<LevelRun>& runs,
                   std::string& error);

}  // namespace easel
