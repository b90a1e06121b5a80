// The three wallet operations: what they do to the wallet, its text, thrown coins and pulses.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/ShopFixture.h"

namespace easel::game::test {
namespace {

// Runs the player's wallet operations from a table of starting amounts and compares the wallet,
// its label, the coins in flight and the haptic pulses with expected numbers. The fixture gives
// the player a coin template before the first frame; each case then sets the wallet, makes one
// call and checks at once, with no step between. Separate tests follow the label's first text, one
// coin's flight and a second player's removal.
enum class WalletOp { Increase, Decrease, Upgrade };

struct WalletCase {
    const char* name;
    WalletOp op;
    int wallet, amount;
    int walletAfter;
    int coinsThrown;
    // Also compared with the total of all pulses, so a pulse of another kind fails the case.
    int lightPulses;
};
// Test listings show the case by its name, not as the bytes of the struct.
void PrintTo(const WalletCase& c, std::ostream* os) { *os << c.name; }

class WalletTable : public ShopFixture, public ::testing::WithParamInterface<WalletCase> {
protected:
    void SetUp() override {
        // Templates stand under a hidden holder: the copies come out shown.
        GameObject* templates = scene().CreateObject("Templates");
        templates->SetActive(false);
        coinTemplate = scene().CreateObject("CoinTemplate", &templates->transform());
        MakePlayer(Vec3(0, 0, 0), 0);
        player->coinPrefab = TemplateRef(coinTemplate, "Coin");
    }
    // Counts copies by name prefix; the template matches its own name too, so it is left out by
    // address.
    int CoinsInFlight() {
        int n = 0;
        engine.activeScene().ForEachObject([&](GameObject& g) { n += g.name.rfind("CoinTemplate", 0) == 0 && &g != coinTemplate; });
        return n;
    }
    GameObject* coinTemplate = nullptr;
};

TEST_P(WalletTable, ChangesTheWalletAsItShould) {
    const WalletCase& c = GetParam();
    Step();  // Start: the wallet text is written
    // Set directly in the data, so the label keeps the 0 of the first frame until the tested call
    // rewrites it.
    playerData->playerCoin = c.wallet;
    switch (c.op) {
        case WalletOp::Increase: player->PlayerCoinIncrease(c.amount); break;
        case WalletOp::Decrease: player->PlayerCoinDecrease(Vec3(3, 2, 4), 0.1f, c.amount); break;
        case WalletOp::Upgrade: player->PlayerUpgradeCoinDecrease(c.amount); break;
    }
    EXPECT_EQ(wallet(), c.walletAfter);
    EXPECT_EQ(CoinsInFlight(), c.coinsThrown);
    EXPECT_EQ(haptics->count(HapticPulse::Light), c.lightPulses);
    EXPECT_EQ(haptics->total(), c.lightPulses);
    // A refused call, such as 1 from a wallet of -4, need not write the label, so the text is
    // compared just where the wallet changed.
    if (c.walletAfter != c.wallet) {
        EXPECT_EQ(walletText->text, std::to_string(c.walletAfter));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WalletTable,
    ::testing::Values(WalletCase{"IncreaseFromEmpty", WalletOp::Increase, 0, 25, 25, 0, 0},
                      WalletCase{"DecreasePaysAndThrows", WalletOp::Decrease, 10, 3, 7, 1, 1},
                      WalletCase{"DecreaseWithEmptyWalletDoesNothing", WalletOp::Decrease, 0, 1, 0, 0, 0},
                      WalletCase{"DecreaseWithNegativeWalletDoesNothing", WalletOp::Decrease, -4, 1, -4, 0, 0},
                      WalletCase{"UpgradePaysAtOnce", WalletOp::Upgrade, 100, 30, 70, 0, 0},
                      WalletCase{"UpgradeCosting0WithEmptyWallet", WalletOp::Upgrade, 0, 0, 0, 0, 0},
                      WalletCase{"UpgradeWithEmptyWalletDoesNothing", WalletOp::Upgrade, 0, 30, 0, 0, 0}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ShopFixture, WalletTextIsWrittenBeforeTheFirstFrame) {
    MakePlayer(Vec3(0, 0, 0), 42);
    Step();
    EXPECT_EQ(walletText->text, "42");
}

TEST_F(ShopFixture, ThrownCoinFliesToTheFloorUnderTheLabelAndIsRemoved) {
    GameObject* templates = scene().CreateObject("Templates");
    templates->SetActive(false);
    GameObject* coinTemplate = scene().CreateObject("Coin", &templates->transform());
    MakePlayer(Vec3(1, 0, 2), 10);
    player->coinPrefab = TemplateRef(coinTemplate, "Coin");
    Step();
    player->PlayerCoinDecrease(Vec3(5, 3, 6), 0.1f, 1);
    GameObject* coin = nullptr;
    scene().ForEachObject([&](GameObject& g) {
        if (&g != coinTemplate && g.name.rfind("Coin", 0) == 0 && &g != &walletText->gameObject()) coin = &g;
    });
    ASSERT_NE(coin, nullptr);
    // This reference turns false once the object is removed, where the raw pointer would dangle.
    Ref<GameObject> ref(coin);
    EXPECT_EQ(coin->transform().position(), Vec3(1, 1, 2)) << "starts 1 above the player";
    // After four steps the coin must still be on its way from x = 1 to x = 5; two more complete
    // the 0.1 s.
    Step(4);
    ASSERT_TRUE(ref);
    EXPECT_GT(coin->transform().position().x, 1.0f);
    Step(2);
    EXPECT_FALSE(ref) << "removed when its 0.1 s flight ends";
}

TEST_F(ShopFixture, SecondPlayerRemovesItself) {
    MakePlayer(Vec3(0, 0, 0), 0);
    Player* first = player;
    GameObject* second = scene().CreateObject("Player2");
    second->AddComponent<Player>();
    Ref<GameObject> secondRef(second);
    Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(Player::Instance.get(), first);
}

}  // namespace
}  // namespace easel::game::test
