// A simulation ended before its end (a quit signal from the terminal) leaves no temporary data
// folder behind: in the process, through the plan's stop; and the executable itself, sent
// SIGINT, SIGTERM or SIGHUP, removes the seed's folder and then dies of the signal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "app/SimulationRun.h"
#include "platform/core/Log.h"
#include "tests/support/SignalledChild.h"
#include "tests/simulate/TempRoot.h"
#include "tests/support/TestPaths.h"

namespace easel::test {
namespace {

namespace fs = std::filesystem;

TEST(SimulateStop, AStoppedRunRemovesItsSeedsFolderAsARunToTheEndDoes) {
    Log::SetEchoToStderr(false);
    TempRoot root;
    SimulationPlan plan;
    plan.firstLevel = plan.lastLevel = 1;
    plan.seeds = {3, 4};
    plan.strategy.maxMinutes = 0.5;
    plan.tempRoot = root.path;
    std::vector<LevelRun> runs;
    std::string error;

    // Half a minute each, to the end: both folders made and gone.
    bool folderSeen = false;
    ASSERT_TRUE(RunSimulation(plan, [&](int, std::uint64_t, double) { folderSeen = folderSeen || !root.Empty(); }, runs, error))
        << error;
    EXPECT_TRUE(folderSeen) << "the seeds play in a folder under the root";
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_TRUE(root.Empty());

    // Stopped a few hundred frames into the first seed.
    int asked = 0;
    plan.stop = [&] { return ++asked > 600; };
    runs.clear();
    EXPECT_FALSE(RunSimulation(plan, {}, runs, error));
    EXPECT_EQ(error, kSimulationStopped);
    EXPECT_EQ(asked, 601) << "asked between frames, and not again once it said stop";
    EXPECT_TRUE(runs.empty()) << "the level was not played to its end";
    EXPECT_TRUE(root.Empty()) << "the stopped seed's folder is gone";
}

TEST(SimulateStop, EachQuitSignalRemovesTheTemporaryFolderAndEndsTheProcessByTheSignal) {
    const std::string easel = BinaryPath("easel");
    if (::access(easel.c_str(), X_OK) != 0) GTEST_SKIP() << "the executable is not built";
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        TempRoot root, out;
        // Signalled once the scripted player runs its first errand: the seed's folder is in use.
        bool inUse = false;
        const SignalledChild run = RunUntilThenSignal(
            easel, {"simulate", "--level", "1", "--seed", "1", "--verbose", "--out", out.path}, "bot: [", sig,
            {{"TMPDIR", root.path}}, [&] { inUse = !root.Empty(); });
        const int status = run.status;
        const std::string& seen = run.output;
        EXPECT_TRUE(inUse) << "signal " << sig << ": the seed plays in a folder under TMPDIR";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig << ": ends by the signal";
        EXPECT_TRUE(root.Empty()) << "signal " << sig << ": the temporary data folder is gone";
        EXPECT_NE(seen.find("stopped by signal"), std::string::npos) << "signal " << sig << ": says so";
        EXPECT_FALSE(fs::exists(out.path + "/summary.md")) << "signal " << sig << ": no report of a run cut short";
    }
}

}  // namespace
}  // namespace easel::test
