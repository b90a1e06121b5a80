// A short simulation through the real game: level 1 from a fresh data folder for a few game
// minutes with a coarse time step, then the report written from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/BalanceReport.h"
#include "app/SimulationRun.h"
#include "platform/core/Log.h"

namespace easel::test {
namespace {

TEST(SimulateRun, AFewMinutesOfLevelOneRecordPurchasesAndTheWalletThenTheReport) {
    Log::SetEchoToStderr(false);
    SimulationPlan plan;
    plan.firstLevel = plan.lastLevel = 1;
    plan.seeds = {7};
    plan.strategy.maxMinutes = 4;
    std::vector<LevelRun> runs;
    std::string error;
    int progressCalls = 0;
    LogCapture log;
    ASSERT_TRUE(RunSimulation(plan, [&](int level, std::uint64_t seed, double) {
        EXPECT_EQ(level, 1);
        EXPECT_EQ(seed, 7u);
        ++progressCalls;
    }, runs, error)) << error;
    ASSERT_EQ(runs.size(), 1u);
    const LevelRun& r = runs[0];
    EXPECT_FALSE(r.reachedGate) << "four minutes are not enough for the gate";
    EXPECT_NEAR(r.gameSeconds, 240, 1);
    EXPECT_GT(progressCalls, 0);
    EXPECT_GT(r.gatePrice, 0);
    // A row every ten game seconds from 0, the coins collected never falling.
    ASSERT_GE(r.samples.size(), 24u);
    for (std::size_t i = 1; i < r.samples.size(); ++i) {
        EXPECT_NEAR(r.samples[i].second - r.samples[i - 1].second, 10, 0.1);
        EXPECT_GE(r.samples[i].earned, r.samples[i - 1].earned);
    }
    EXPECT_GT(r.samples.back().earned, 0) << "the player earned something in four minutes";
    ASSERT_FALSE(r.purchases.empty()) << "and bought something";
    for (const SimPurchase& p : r.purchases) {
        EXPECT_GE(p.second, 0);
        EXPECT_LE(p.second, r.gameSeconds);
        EXPECT_GT(p.price, 0) << p.what;
        // Nothing is bought before it came in reach: the same name at a price the wallet covered.
        const auto came = std::find_if(r.affordable.begin(), r.affordable.end(), [&](const SimOffer& o) {
            return o.what == p.what && o.second <= p.second + 1e-9;
        });
        EXPECT_NE(came, r.affordable.end()) << p.what << " bought at " << p.second << " s without coming in reach";
    }
    // In order of time, and each thing once at each price.
    for (std::size_t i = 0; i < r.affordable.size(); ++i) {
        if (i) {
            EXPECT_GE(r.affordable[i].second, r.affordable[i - 1].second);
        }
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(r.affordable[j].what == r.affordable[i].what && r.affordable[j].price >= r.affordable[i].price)
                << r.affordable[i].what << " counted twice";
    }
    // The level started through the boot scene, whose advertising manager brings the rainbow ink.
    EXPECT_TRUE(log.ContainsSubstring("bot: rainbow ink")) << "a level played without adverts";

    char tmpl[] = "/tmp/easel-report-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    ASSERT_TRUE(WriteBalanceReport(dir + "/balance", runs, PacingTargets{}, error)) << error;
    for (const char* name : {"summary.md", "levels.csv", "purchases.csv", "affordable.csv", "wallet.csv", "level1.svg"})
        EXPECT_TRUE(std::filesystem::exists(dir + "/balance/" + name)) << name;
    std::ifstream svg(dir + "/balance/level1.svg");
    std::stringstream text;
    text << svg.rdbuf();
    EXPECT_NE(text.str().find("<svg"), std::string::npos);
    EXPECT_NE(text.str().find("<polyline"), std::string::npos) << "the wallet's line";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace easel::test
