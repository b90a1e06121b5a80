// A process killed at any moment while it saves never leaves an asset file that fails to
// load: each file is the complete old one or the complete new one.
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <random>

#include "ShellFixture.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/PersistableSO.h"
#include "shell/PlayerDataSO.h"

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
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            PlayerDataSO player;
            LevelUpFeaturesDataSO economy;
            auto* p = engine->activeScene().CreateObject("Saver")->AddComponent<PersistableSO>();
            p->persisterName = "Crash";
            p->objectsToPersist.emplace_back(&player);
            p->objectsToPersist.emplace_back(&economy);
            // Counts on from the last round so that every save writes new values.
            for (int n = previousCoins + 1;; ++n) {
                Fill(n, player, economy);
                p->SaveData();
                capture->Clear();
                if (write(fds[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(1);
            }
        }
        close(fds[1]);
        // Let a random number of saves complete, then kill at a random point of the next ones.
        const int saves = std::uniform_int_distribution<int>(1, 12)(rng);
        int last = 0;
        for (int i = 0; i < saves; ++i) ASSERT_EQ(read(fds[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
        const int spin = std::uniform_int_distribution<int>(0, 400000)(rng);
        for (int s = 0; s < spin; ++s) std::atomic_signal_fence(std::memory_order_seq_cst);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << "round " << round;
        // Saves the child finished after the ones we counted.
        int more = 0;
        while (read(fds[0], &more, sizeof more) == static_cast<ssize_t>(sizeof more)) last = more;
        close(fds[0]);

        PlayerDataSO player;
        LevelUpFeaturesDataSO economy;
        std::string detail;
        ASSERT_EQ(PersistableSO::LoadAsset(player, folder + "/Crash_0.pso", detail), PersistableSO::LoadResult::Loaded)
            << "round " << round << ": " << detail;
        ASSERT_EQ(PersistableSO::LoadAsset(economy, folder + "/Crash_1.pso", detail), PersistableSO::LoadResult::Loaded)
            << "round " << round << ": " << detail;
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
