// A whole level of the balance simulation, as `easel simulate --level N --seed 1` plays it: the
// game opened in a fresh data folder, the boot scene, the level loaded and played by the
// scripted player to its gate at the default strategy's step. Target: under 2 s a level on one
// core (level 5, the slowest, with a margin: 1.5 s). Run pinned to one quiet core, e.g.
//   taskset -c 12 build-rel/bench_simulation --benchmark_repetitions=5
// Each repetition is one whole level; min and median are reported beside the mean. The
// counters: the level's game minutes and frames, and the loop's share of the wall time (the
// rest is opening the game and loading the scenes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/SimulationRun.h"

namespace {

using namespace easel;

void BM_SimulateLevel(benchmark::State& state) {
    SimulationPlan plan;
    plan.firstLevel = plan.lastLevel = static_cast<int>(state.range(0));
    plan.seeds = {1};
    plan.contentDir = EASEL_SOURCE_DIR "/content";
    double loop = 0, total = 0, gameSeconds = 0;
    long long frames = 0;
    for (auto _ : state) {
        std::vector<LevelRun> runs;
        std::string error;
        if (!RunSimulation(plan, {}, runs, error) || runs.empty() || !runs.front().reachedGate) {
            state.SkipWithError(error.empty() ? "the level was not won" : error.c_str());
            return;
        }
        loop += runs.front().wallSeconds;
        gameSeconds += runs.front().gameSeconds;
        frames += runs.front().frames;
        ++total;
    }
    state.counters["game_min"] = gameSeconds / std::max(1.0, total) / 60;
    state.counters["frames"] = static_cast<double>(frames) / std::max(1.0, total);
    state.counters["loop_s"] = loop / std::max(1.0, total);
}
BENCHMARK(BM_SimulateLevel)
    ->Arg(1)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(false);

}  // namespace

#include "bench/QuietBenchmarkMain.h"
