// A process killed at any moment while it saves never leaves an asset file that fails to
// load, and the files of one save are one set: all from the same save, never a mix.
#include <random>

#include "ShellFixture.h"
#include "platform/data/SaveCommit.h"
#include "platform/data/SaveWriter.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/PersistableSO.h"
#include "shell/PlayerDataSO.h"
#include "tests/support/KillWhileWriting.h"

using namespace easel;
using namespace easel::game;

namespace {

class CrashSaveTest : public shelltest::ShellTest {};

// The values of save number n; sizes change with n so that files grow and shrink.
void Fill(int n, PlayerDataSO& player, LevelUpFeaturesDataSO& economy) {
    player.playerCoin = n;
    player.playerLevelNumber = n % 7;
    economy.CashierOpeningMoney = n;
    economy.ChargeSpeed.assign(static_cast<std::size_t>(n % 97), 0.1f * static_cast<float>(n % 13));
    economy.OpenassistantNumber.assign(static_cast<std::size_t>(n % 3), n % 3);
}

TEST_F(CrashSaveTest, KilledWhileSavingLeavesLoadableFiles) {
    constexpr int kRounds = 24;
    std::mt19937 rng(20240917);
    int previousCoins = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Let a random number of saves complete, then kill at a random point of the next ones.
        const int saves = std::uniform_int_distribution<int>(1, 12)(rng);
        const auto spins = static_cast<std::uint64_t>(std::uniform_int_distribution<int>(0, 400000)(rng));
        const easel::test::KilledWriter w = easel::test::KillWhileWriting(saves, spins, [&](const std::function<void()>& ack) {
            SaveWriter::ResetAfterFork();
            PlayerDataSO player;
            LevelUpFeaturesDataSO economy;
            auto* p = engine->activeScene().CreateObject("Saver")->AddComponent<PersistableSO>();
            p->persisterName = "Crash";
            p->objectsToPersist.emplace_back(&player);
            p->objectsToPersist.emplace_back(&economy);
            // Counts on from the last round so that every save writes new values; bounded so
            // that a child can never run on for long.
            for (int n = previousCoins + 1; n < previousCoins + 100000; ++n) {
                Fill(n, player, economy);
                p->SaveData();
                PersistableSO::FlushSaves();
                capture->Clear();
                ack();
            }
        });
        EXPECT_TRUE(w.diedBySignal) << "round " << round;
        const int last = previousCoins + w.acknowledged;  // the newest save reported complete

        SaveCommit::Recover(folder);  // as the next start does
        PlayerDataSO player;
        LevelUpFeaturesDataSO economy;
        std::string detail;
        ASSERT_EQ(PersistableSO::LoadAsset(player, folder + "/Crash_0.pso", detail), PersistableSO::LoadResult::Loaded)
            << "round " << round << ": " << detail;
        ASSERT_EQ(PersistableSO::LoadAsset(economy, folder + "/Crash_1.pso", detail), PersistableSO::LoadResult::Loaded)
            << "round " << round << ": " << detail;
        EXPECT_EQ(player.playerCoin, economy.CashierOpeningMoney) << "round " << round << ": both files of one save";
        // Each file is one whole save: its values agree with each other.
        PlayerDataSO expectPlayer;
        LevelUpFeaturesDataSO expectEconomy;
        Fill(player.playerCoin, expectPlayer, expectEconomy);
        EXPECT_EQ(player.playerLevelNumber, expectPlayer.playerLevelNumber) << "round " << round;
        Fill(economy.CashierOpeningMoney, expectPlayer, expectEconomy);
        EXPECT_EQ(economy.ChargeSpeed, expectEconomy.ChargeSpeed) << "round " << round;
        EXPECT_EQ(economy.OpenassistantNumber, expectEconomy.OpenassistantNumber) << "round " << round;
        // Nothing reported as saved was lost; at most the save in progress is missing.
        EXPECT_GE(player.playerCoin, last) << "round " << round;
        EXPECT_LE(player.playerCoin, last + 1) << "round " << round;
        previousCoins = player.playerCoin + 1;
    }
}

}  // namespace
