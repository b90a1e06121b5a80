// What the upgrade stand offers in a given state: for each purchase its status and price, and
// the cheapest one for sale among the staff, the upgrades or both (what the scripted player
// saves for). The canvas showing exactly this list is checked in upgrade_test.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "shell/LevelUpFeaturesDataSO.h"
#include "unlocks/StandOffers.h"

namespace easel::game::test {
namespace {

using Status = StandOffer::Status;

void Price(LevelUpFeaturesDataSO& e) {
    e.PlayerLevelUpMoney = {60, 150, 350};
    e.ChargeSpeedLevelUpMoney = {50, 150, 300};
    e.CashierOpeningMoney = 300;
    e.AssistantsOpeningMoney = {250, 500, 900};
    e.AssistantsSpeedLevelUpMoney = {100, 250};
    e.AssistantsCapacityLevelUpMoney = {120, 260};
}

// One purchase as expected: its status and, where it shows one, its price (a done one shows none).
struct Expect {
    Status status;
    int price = 0;  // 0: no price shows
};
const Expect kAbsent{Status::Absent};
const Expect kDone{Status::Done};
Expect Sale(int price) { return {Status::OnSale, price}; }
Expect Shown(int price = 0) { return {Status::Shown, price}; }

struct StandCase {
    const char* name;
    std::function<void(LevelUpFeaturesDataSO&)> state;
    int playerLevel = 0;
    int assistantsInLevel = 3;
    // By StandItem: cashier, assistants 1 to 3, capacity, charging speed, assistant speed and capacity.
    Expect offers[kStandItems];
    // The cheapest price for sale among staff and upgrades, the upgrades alone, the staff alone; 0: none.
    int cheapestBoth, cheapestUpgrades, cheapestStaff;
};
void PrintTo(const StandCase& c, std::ostream* os) { *os << c.name; }

class StandOfferTable : public ::testing::TestWithParam<StandCase> {};

TEST_P(StandOfferTable, ListsEachPurchaseAndTheCheapestForSale) {
    const StandCase& c = GetParam();
    LevelUpFeaturesDataSO e;
    Price(e);
    if (c.state) c.state(e);
    const StandOfferList offers = StandOffers(e, c.playerLevel, c.assistantsInLevel);
    for (int i = 0; i < kStandItems; ++i) {
        const StandOffer& o = offers[i];
        EXPECT_EQ(o.item, static_cast<StandItem>(i));
        EXPECT_EQ(o.status, c.offers[i].status) << "item " << i;
        if (c.offers[i].status == Status::Done) continue;  // a done purchase shows no price
        EXPECT_EQ(o.hasPrice, c.offers[i].price > 0) << "item " << i;
        if (c.offers[i].price > 0) {
            EXPECT_EQ(o.price, c.offers[i].price) << "item " << i;
        }
    }
    auto cheapest = [&](bool staff, bool upgrades) {
        const StandOffer* o = CheapestOnSale(offers, staff, upgrades);
        return o ? o->price : 0;
    };
    EXPECT_EQ(cheapest(true, true), c.cheapestBoth);
    EXPECT_EQ(cheapest(false, true), c.cheapestUpgrades);
    EXPECT_EQ(cheapest(true, false), c.cheapestStaff);
}

void BuyOutPlayer(LevelUpFeaturesDataSO& e) { e.ChargeSpeedLevelNumber = 3; }

INSTANTIATE_TEST_SUITE_P(
    States, StandOfferTable,
    ::testing::Values(
        StandCase{"Fresh",
                  nullptr, 0, 3,
                  {Sale(300), Sale(250), Sale(500), Sale(900), Sale(60), Sale(50), Shown(100), Shown(120)},
                  50, 50, 250},
        // The second assistant alone does not open the assistants' upgrades: with the player's
        // own tables bought out nothing at all is for sale among the upgrades.
        StandCase{"OnlyTheSecondAssistant",
                  [](LevelUpFeaturesDataSO& e) { e.Assistant2Open = true; BuyOutPlayer(e); },
                  3, 3,
                  {Sale(300), Sale(250), kDone, Sale(900), kDone, kDone, Shown(100), Shown(120)},
                  250, 0, 250},
        StandCase{"TheFirstAssistantOpensTheirUpgrades",
                  [](LevelUpFeaturesDataSO& e) { e.Assistant1Open = true; BuyOutPlayer(e); },
                  3, 3,
                  {Sale(300), kDone, Sale(500), Sale(900), kDone, kDone, Sale(100), Sale(120)},
                  100, 100, 300},
        StandCase{"TheThirdAssistantOpensTheirUpgrades",
                  [](LevelUpFeaturesDataSO& e) {
                      e.Assistant3Open = true;
                      e.AssistantSpeedLevelNumber = 1;
                  },
                  1, 3,
                  {Sale(300), Sale(250), Sale(500), kDone, Sale(150), Sale(50), Sale(250), Sale(120)},
                  50, 50, 250},
        StandCase{"EverythingBoughtOut",
                  [](LevelUpFeaturesDataSO& e) {
                      e.CashierOpen = e.Assistant1Open = e.Assistant2Open = e.Assistant3Open = true;
                      BuyOutPlayer(e);
                      e.AssistantSpeedLevelNumber = e.AssistantCapacityLevelNumber = 2;
                  },
                  3, 3,
                  {kDone, kDone, kDone, kDone, kDone, kDone, kDone, kDone},
                  0, 0, 0},
        // Bought out while no first or third assistant works: no price, and no done mark.
        StandCase{"AssistantTablesBoughtOutWithoutTheirHire",
                  [](LevelUpFeaturesDataSO& e) { e.AssistantSpeedLevelNumber = e.AssistantCapacityLevelNumber = 2; },
                  0, 3,
                  {Sale(300), Sale(250), Sale(500), Sale(900), Sale(60), Sale(50), Shown(), Shown()},
                  50, 50, 250},
        // A level with two assistants: the third hire shows its price but takes nothing.
        StandCase{"AShorterAssistantList",
                  [](LevelUpFeaturesDataSO& e) { e.CashierOpen = e.Assistant1Open = e.Assistant2Open = true; },
                  0, 2,
                  {kDone, kDone, kDone, Shown(900), Sale(60), Sale(50), Sale(100), Sale(120)},
                  50, 50, 0},
        // Without a roster the hire has no bound either.
        StandCase{"NoRoster", nullptr, 0, -1,
                  {Sale(300), Sale(250), Sale(500), Sale(900), Sale(60), Sale(50), Shown(100), Shown(120)},
                  50, 50, 250},
        StandCase{"APriceTableOfOneAssistant",
                  [](LevelUpFeaturesDataSO& e) { e.AssistantsOpeningMoney = {250}; },
                  0, 3,
                  {Sale(300), Sale(250), kAbsent, kAbsent, Sale(60), Sale(50), Shown(100), Shown(120)},
                  50, 50, 250},
        StandCase{"NoPlayerData", nullptr, -1, 3,
                  {Sale(300), Sale(250), Sale(500), Sale(900), kAbsent, Sale(50), Shown(100), Shown(120)},
                  50, 50, 250}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(StandOffers, MaxedMeansNothingMoreToBuyWhetherOrNotForSale) {
    LevelUpFeaturesDataSO e;
    Price(e);
    e.AssistantSpeedLevelNumber = 2;
    StandOfferList offers = StandOffers(e, 3, 3);
    EXPECT_TRUE(Offer(offers, StandItem::Capacity).maxed());
    EXPECT_TRUE(Offer(offers, StandItem::AssistantSpeed).maxed()) << "exhausted, though not for sale";
    EXPECT_FALSE(Offer(offers, StandItem::AssistantCapacity).maxed());
    EXPECT_FALSE(Offer(offers, StandItem::AssistantCapacity).affordable(1000)) << "not for sale at any wallet";
    EXPECT_TRUE(Offer(offers, StandItem::ChargingSpeed).affordable(50));
    EXPECT_FALSE(Offer(offers, StandItem::ChargingSpeed).affordable(49));
}

TEST(StandOffers, PurchasesAreNamedWithTheLevelTheyBuy) {
    LevelUpFeaturesDataSO e;
    Price(e);
    e.ChargeSpeedLevelNumber = 2;
    const StandOfferList offers = StandOffers(e, 0, 3);
    EXPECT_EQ(PurchaseName(Offer(offers, StandItem::Cashier)), "Cashier");
    EXPECT_EQ(PurchaseName(Offer(offers, StandItem::Assistant2)), "Assistant 2");
    EXPECT_EQ(PurchaseName(Offer(offers, StandItem::Capacity)), "Capacity 1");
    EXPECT_EQ(PurchaseName(Offer(offers, StandItem::ChargingSpeed)), "Charging speed 3");
    EXPECT_EQ(PurchaseName(Offer(offers, StandItem::AssistantCapacity)), "Assistant capacity 1");
}

}  // namespace
}  // namespace easel::game::test
