// A plain area's pay-down runs while the player walks over it, so its marking must lie off the
// walks a shop keeper makes all the time: a player who only carries paintings and serves the
// desk must not buy the rug on the way. Checked on the level as the game loads it, with the
// places the player goes to (piles, shelf groups, the desk, the draw areas, the stand, the
// gate, a level's starting money) and the shortest walks between them round the furniture, in
// every level; and by play: a picture painted and sold to a VIP, the player standing in the
// VIP's offer ring through the haggle. In every level, no plain area reaches into another place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "customers/CashierInteractionArea.h"
#include "customers/Coin.h"
#include "customers/CoinTray.h"
#include "drawing/DrawArea.h"
#include "drawing/DrawingBot.h"
#include "platform/clients/Services.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "player/Player.h"
#include "player/PlayerInteractionDetector.h"
#include "products/ArtistInteractionArea.h"
#include "products/ShelfInteractionArea.h"
#include "products/StackArea.h"
#include "tests/support/RuntimeFixture.h"
#include "tutorial/TutorialManager.h"
#include "unlocks/Area.h"
#include "unlocks/AreaInteraction.h"
#include "unlocks/NextLevelInteractionArea.h"
#include "unlocks/UpgradeInteractionArea.h"

namespace easel::game::test {
namespace {

constexpr float kFrame = 1.0f / 60;

struct Place {
    std::string name;
    Vec3 at;
};

// The floor the pay-down of a plain area answers to: its interaction box, widened by the
// detector's sphere.
struct PayDownSpot {
    std::string name;
    float minX, maxX, minZ, maxZ;
    bool Contains(const Vec3& p) const { return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ; }
};

std::vector<PayDownSpot> PlainAreaSpots() {
    std::vector<PayDownSpot> spots;
    const float r = PlayerInteractionDetector::sphereCastRadius;
    for (Area* area : FindObjectsOfType<Area>(true)) {
        const auto* box = area->gameObject().GetComponentInChildren<BoxCollider>(true);
        if (!box) continue;
        const Vec3 c = box->worldCenter();
        const Vec3 s = box->size() * box->transform().lossyScale();
        spots.push_back({area->gameObject().name, c.x - s.x / 2 - r, c.x + s.x / 2 + r, c.z - s.z / 2 - r,
                         c.z + s.z / 2 + r});
    }
    return spots;
}

template <class T>
std::vector<Place> PlacesOf(const std::string& kind) {
    std::vector<Place> places;
    for (T* t : FindObjectsOfType<T>(true))
        places.push_back({kind + " " + t->transform().parent()->gameObject().name, t->transform().position()});
    return places;
}

// Every spot the walk from a to b crosses: the shortest way round the shop's furniture (the
// navigation mesh's path, as a player walks it), sampled every 5 cm.
std::vector<std::string> Crossed(const Place& a, const Place& b, const std::vector<PayDownSpot>& spots) {
    std::vector<Vec3> corners;
    const NavigationWorld* nav = NavigationWorld::Current();
    if (!nav || !nav->mesh().FindPath(a.at, b.at, corners) || corners.empty()) corners = {a.at, b.at};
    std::vector<std::string> crossed;
    for (const PayDownSpot& spot : spots) {
        bool on = false;
        for (std::size_t k = 0; k + 1 < corners.size() && !on; ++k) {
            const Vec3 d = corners[k + 1] - corners[k];
            const int steps = std::max(1, static_cast<int>(std::hypot(d.x, d.z) / 0.05f));
            for (int i = 0; i <= steps && !on; ++i) on = spot.Contains(corners[k] + d * (static_cast<float>(i) / steps));
        }
        if (on) crossed.push_back(spot.name);
    }
    return crossed;
}

class WalkRoutes : public RuntimeFixture {
protected:
    // The whole shop (every place a player comes to later), with the level's own wallet.
    Engine& StartLevel(int level) { return RuntimeFixture::StartLevel(level, std::nullopt, 5); }
};

// What a level holds of each place, so that a place the search lost fails instead of
// leaving its walks out.
struct LevelPlaces {
    int level;
    std::size_t piles, shelves, draws, artists, startMoney;
};
void PrintTo(const LevelPlaces& c, std::ostream* os) { *os << "Level" << c.level; }

class ShopKeepersWalks : public WalkRoutes, public ::testing::WithParamInterface<LevelPlaces> {};

// Only the player pays down a plain area (the interaction detector is the player's alone), so
// the walks checked are the player's errands.
TEST_P(ShopKeepersWalks, CrossNoPlainArea) {
    const LevelPlaces& want = GetParam();
    StartLevel(want.level);
    const std::vector<PayDownSpot> spots = PlainAreaSpots();
    ASSERT_GE(spots.size(), 4u) << "the level's plain areas";
    const std::vector<Place> piles = PlacesOf<StackArea>("pile of");
    const std::vector<Place> shelves = PlacesOf<ShelfInteractionArea>("shelf group");
    const std::vector<Place> draws = PlacesOf<DrawArea>("draw area");
    const std::vector<Place> desk = PlacesOf<CashierInteractionArea>("desk");
    const std::vector<Place> tray = PlacesOf<CoinTray>("coins of");
    const std::vector<Place> stand = PlacesOf<UpgradeInteractionArea>("stand");
    const std::vector<Place> gate = PlacesOf<NextLevelInteractionArea>("gate");
    const std::vector<Place> artists = PlacesOf<ArtistInteractionArea>("artist area");
    std::vector<Place> money;  // the level's starting money, walked to from the start
    if (TutorialManager* guide = TutorialManager::Instance.get())
        for (const Ref<GameObject>& pile : guide->Moneys)
            if (pile) money.push_back({"the starting money", pile->transform().position()});
    ASSERT_EQ(piles.size(), want.piles);
    ASSERT_EQ(shelves.size(), want.shelves);
    ASSERT_EQ(draws.size(), want.draws);
    ASSERT_EQ(artists.size(), want.artists);
    ASSERT_EQ(money.size(), want.startMoney);
    ASSERT_FALSE(desk.empty() || tray.empty() || stand.empty() || gate.empty());
    ASSERT_TRUE(Player::Instance);
    const Place start{"the start", Player::Instance->transform().position()};

    // The walks of the loop (piles to shelves to the desk and back), the draw areas to the desk,
    // the artist areas from where their price was earned, and the stand and the gate from where
    // a player comes to them.
    std::vector<std::pair<Place, Place>> walks;
    auto all = [&](const std::vector<Place>& from, const std::vector<Place>& to) {
        for (const Place& a : from)
            for (const Place& b : to) walks.push_back({a, b});
    };
    all(piles, shelves);
    all(piles, desk);
    all(piles, tray);
    all(shelves, desk);
    all(shelves, tray);
    all(draws, desk);
    all(draws, tray);
    all(stand, desk);
    all(stand, tray);
    all(stand, shelves);
    all(stand, piles);
    all(stand, draws);
    all(gate, stand);
    all(gate, shelves);
    all(gate, piles);
    all(gate, desk);
    all(gate, tray);
    all(draws, artists);  // with a sale's coins, to buy an artist
    all(desk, artists);
    all(tray, artists);
    all({start}, draws);
    all({start}, desk);
    all({start}, money);
    all(money, draws);
    all(money, desk);
    all(money, artists);

    std::ostringstream faults;
    for (const auto& [a, b] : walks)
        for (const std::string& area : Crossed(a, b, spots)) faults << "\n  " << a.name << " to " << b.name << " crosses " << area;
    EXPECT_EQ(faults.str(), "") << "walks over plain areas";
}

INSTANTIATE_TEST_SUITE_P(Levels, ShopKeepersWalks,
                         ::testing::Values(LevelPlaces{1, 3, 6, 3, 3, 0}, LevelPlaces{2, 4, 6, 3, 4, 1},
                                           LevelPlaces{3, 5, 8, 3, 5, 1}, LevelPlaces{4, 5, 8, 3, 5, 0},
                                           LevelPlaces{5, 6, 10, 3, 6, 0}),
                         [](const auto& p) { return "Level" + std::to_string(p.param.level); });

// The player stands in each VIP's offer ring through the haggle, and walks there from the draw
// area and on to the desk: none of that pays for a plain area, in any level.
class VipSaleWalks : public WalkRoutes, public ::testing::WithParamInterface<int> {};

TEST_P(VipSaleWalks, APictureSoldToAVipBuysNothingOnTheWay) {
    Engine& e = StartLevel(GetParam());
    ASSERT_TRUE(Player::Instance);
    Player::Instance->PlayerCoinIncrease(5000);  // enough for any plain area
    std::map<std::string, int> prices;
    for (Area* area : FindObjectsOfType<Area>(true)) prices[area->gameObject().name] = area->OpeningMoney();
    ASSERT_GE(prices.size(), 4u);
    const std::vector<PayDownSpot> spots = PlainAreaSpots();

    auto* bot = CreateGameObject("Bot")->AddComponent<DrawingBot>();
    bot->quitWhenDone = false;
    std::vector<Place> rings;
    for (int frame = 0; frame < 60 * 150 && !bot->done(); ++frame) {
        e.Step(kFrame);
        if (bot->step() == DrawingBot::Step::Haggle && rings.empty())
            rings.push_back({"the offer ring", Player::Instance->transform().position()});
    }
    ASSERT_TRUE(bot->done());
    EXPECT_FALSE(bot->failed());
    ASSERT_EQ(rings.size(), 1u);
    for (const PayDownSpot& spot : spots) EXPECT_FALSE(spot.Contains(rings[0].at)) << "the ring lies on " << spot.name;
    for (Area* area : FindObjectsOfType<Area>(true))
        EXPECT_EQ(area->OpeningMoney(), prices[area->gameObject().name]) << area->gameObject().name << " was paid";
}

INSTANTIATE_TEST_SUITE_P(Levels, VipSaleWalks, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

// Standing on another place (a gate, a shelf group, the stand, the desk, a pile) never pays for
// a plain area: no plain area's pay-down floor reaches into another place's, in any level.
class PlainAreasApart : public WalkRoutes, public ::testing::WithParamInterface<int> {};

TEST_P(PlainAreasApart, NoPlainAreaReachesIntoAnotherPlace) {
    StartLevel(GetParam());
    const std::vector<PayDownSpot> spots = PlainAreaSpots();
    ASSERT_FALSE(spots.empty());
    std::ostringstream faults;
    for (I_Interactive* place : FindObjectsOfType<I_Interactive>(true)) {
        if (dynamic_cast<AreaInteraction*>(place) || dynamic_cast<Coin*>(place)) continue;
        const auto* box = place->gameObject().GetComponent<BoxCollider>();
        if (!box) continue;
        const Vec3 c = box->worldCenter();
        const Vec3 h = box->size() * box->transform().lossyScale() * 0.5f;
        for (const PayDownSpot& spot : spots)
            if (c.x - h.x < spot.maxX && c.x + h.x > spot.minX && c.z - h.z < spot.maxZ && c.z + h.z > spot.minZ)
                faults << "\n  " << spot.name << " reaches into "
                       << (place->transform().parent() ? place->transform().parent()->gameObject().name : place->gameObject().name);
    }
    EXPECT_EQ(faults.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, PlainAreasApart, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

}  // namespace
}  // namespace easel::game::test
