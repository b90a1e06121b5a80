#pragma once
// How the simulated player plays, read from a small JSON file (every key optional):
//
//   {
//     "timeStep": 0.05,            seconds of game time per frame (coarser is faster, 0.005 to 0.1)
//     "fixedStep": 0.04,           seconds per physics step (0.005 to 0.05)
//     "maxMinutes": 60,            game minutes before a level counts as not reached
//     "sampleSeconds": 10,         game seconds between two rows of the wallet table
//     "queueBeforeServing": 3,     serves the desk once this many customers wait,
//     "waitBeforeServing": 6,      or once one has waited this many seconds
//     "draw": true,                paints for VIPs whenever a draw area is free and nothing is urgent
//     "hireStaff": true,           hires the cashier and the assistants at the stand
//     "buyUpgrades": true,         buys capacity, charging speed and staff upgrades at the stand
//     "buyPlainAreas": true,       buys plain areas (decoration, space) too
//     "watchAdverts": true         taps the rainbow colour and watches its advert for the ink
//   }
//
// A bad file is refused with one message naming the file and the JSON pointer of the bad
// value ("strategy.json: /timeStep: expected a number from 0.005 to 0.1"); unknown keys are
// refused too, so a misspelt key does not silently play the default.
#include <string>

namespace easel {

struct SimulationStrategy {
    float timeStep = 0.05f;
    float fixedStep = 0.04f;
    float maxMinutes = 60;
    float sampleSeconds = 10;
    int queueBeforeServing = 3;
    float waitBeforeServing = 6;
    bool draw = true;
    bool hireStaff = true;
    bool buyUpgrades = true;
    bool buyPlainAreas = true;
    bool watchAdverts = true;
};

// Reads the strategy from JSON text; `name` is the file name used in the message.
bool ParseSimulationStrategy(const std::string& text, const std::string& name, SimulationStrategy& out,
                             std::string& error);
// Reads the strategy file at `path`.
bool LoadSimulationStrategy(const std::string& path, SimulationStrategy& out, std::string& error);

}  // namespace easel
