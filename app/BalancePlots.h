#pragma once
// The plots of the balance report, drawn by PLplot into SVG files (PNG when the name ends in
// ".png", through PLplot's cairo driver).
#include <string>
#include <vector>

#include "app/SimulationRun.h"

namespace easel {

// One picture for one level: above, the wallet over game minutes, one line per seed, each
// purchase a dot on its seed's line and the gate's price a dashed line; below, the coins
// collected per minute. False with `error` when the file cannot be written.
bool PlotLevel(const std::string& svgPath, int level, const std::vector<LevelRun>& runs, std::string& error);

}  // namespace easel
