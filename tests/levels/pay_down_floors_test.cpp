// A locked area takes coins from a player standing on its floor marking, and only then: the
// floor its pay-down answers to (the interaction box, widened by the detector's sphere) is the
// marking a player sees, no larger. Checked for every locked area of every level as the game
// loads it, and by play: a player with coins who stands still just outside a marking pays
// nothing, just inside pays; and every decoration's marking is reached and bought.
#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clients/Services.h"
#include "platform/physics/BoxCollider.h"
#include "player/Player.h"
#include "player/PlayerInteractionDetector.h"
#include "tests/support/RuntimeFixture.h"
#include "unlocks/Area.h"
#include "unlocks/AreaBuyingBot.h"
#include "unlocks/LockedArea.h"
#include "unlocks/LockedAreaInteraction.h"

namespace easel::game::test {
namespace {

constexpr float kFrame = 1.0f / 60;

// A rectangle of floor, world x and z.
struct Floor {
    float minX, maxX, minZ, maxZ;
    bool Within(const Floor& o, float slack) const {
        return minX >= o.minX - slack && maxX <= o.maxX + slack && minZ >= o.minZ - slack && maxZ <= o.maxZ + slack;
    }
};
std::ostream& operator<<(std::ostream& os, const Floor& f) {
    return os << "x " << f.minX << ".." << f.maxX << ", z " << f.minZ << ".." << f.maxZ;
}

// The floor marking as drawn: a unit plane, scaled.
Floor MarkingOf(const LockedArea& area) {
    const Transform& t = area.areaSprite->transform();
    const Vec3 c = t.position();
    const Vec3 s = t.lossyScale();
    return {c.x - s.x / 2, c.x + s.x / 2, c.z - s.z / 2, c.z + s.z / 2};
}

// Where the player's position pays: the interaction box widened by the detector's sphere.
const BoxCollider* PayDownBoxOf(const LockedArea& area) {
    for (LockedAreaInteraction* i : area.gameObject().GetComponentsInChildren<LockedAreaInteraction>(true))
        if (const auto* box = i->gameObject().GetComponent<BoxCollider>()) return box;
    return nullptr;
}
Floor PayDownFloorOf(const BoxCollider& box) {
    const float r = PlayerInteractionDetector::sphereCastRadius;
    const Vec3 c = box.worldCenter();
    const Vec3 s = box.size() * box.transform().lossyScale();
    return {c.x - s.x / 2 - r, c.x + s.x / 2 + r, c.z - s.z / 2 - r, c.z + s.z / 2 + r};
}

class PayDownFloors : public RuntimeFixture {
protected:
    // The areas the level shows from the start, and coins for any of them.
    Engine& StartLevel(int level) { return RuntimeFixture::StartLevel(level, 10000, 3); }
    void Seconds(double s) {
        Engine& e = runtime_->engine();
        const double end = e.time().time + s;
        while (e.time().time < end) e.Step(kFrame);
    }
};

class FloorsInLevel : public PayDownFloors, public ::testing::WithParamInterface<int> {};

// Plain areas, shelf groups, artist areas, draw areas and the gate alike.
TEST_P(FloorsInLevel, EveryPayDownFloorLiesOnItsMarking) {
    StartLevel(GetParam());
    std::ostringstream faults;
    int areas = 0;
    for (LockedArea* area : FindObjectsOfType<LockedArea>(true)) {
        if (area->IsUnlocked()) continue;  // an open area's marking is gone
        const std::string name = area->gameObject().name;
        const BoxCollider* box = PayDownBoxOf(*area);
        if (!area->areaSprite || !box) {
            faults << "\n  " << name << " has no marking or no interaction box";
            continue;
        }
        ++areas;
        const Floor marking = MarkingOf(*area);
        const Floor floor = PayDownFloorOf(*box);
        if (!floor.Within(marking, 0.005f)) faults << "\n  " << name << " pays on " << floor << ", its marking " << marking;
    }
    EXPECT_GE(areas, 12) << "the level's locked areas";
    EXPECT_EQ(faults.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, FloorsInLevel, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

// One locked area of each kind in level 2 and the edge of its marking a player comes from.
struct EdgeCase {
    const char* area;
    const char* edge;  // "front" (towards the entrance) or "left"
};
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.area << "_" << c.edge; }

class StandingByTheMarking : public PayDownFloors, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(StandingByTheMarking, JustOutsidePaysNothingJustInsidePays) {
    const EdgeCase& c = GetParam();
    StartLevel(2);
    LockedArea* area = nullptr;
    for (LockedArea* a : FindObjectsOfType<LockedArea>(true))
        if (a->gameObject().name == c.area) area = a;
    ASSERT_TRUE(area && area->areaSprite) << c.area;
    ASSERT_FALSE(area->IsUnlocked());
    area->gameObject().SetActive(true);  // as the purchases before it would show it
    Seconds(0.1);
    ASSERT_TRUE(area->areaSprite->activeInHierarchy()) << c.area << " is on show";
    ASSERT_TRUE(Player::Instance);
    const Floor m = MarkingOf(*area);
    const bool front = std::string(c.edge) == "front";
    auto at = [&](float past) {  // `past` metres beyond the edge's middle, inwards when negative
        return front ? Vec3((m.minX + m.maxX) / 2, 0, m.minZ - past) : Vec3(m.minX - past, 0, (m.minZ + m.maxZ) / 2);
    };
    const int price = area->OpeningMoney();
    const int wallet = Player::Instance->wallet();
    ASSERT_GT(wallet, price);

    Player::Instance->transform().SetPosition(at(0.05f));
    Seconds(2);
    EXPECT_EQ(area->OpeningMoney(), price) << "paid from 5 cm outside the marking";
    EXPECT_EQ(Player::Instance->wallet(), wallet);

    Player::Instance->transform().SetPosition(at(-0.05f));
    Seconds(2);
    EXPECT_LT(area->OpeningMoney(), price) << "nothing paid 5 cm inside the marking";
    EXPECT_LT(Player::Instance->wallet(), wallet);
}

INSTANTIATE_TEST_SUITE_P(LevelTwo, StandingByTheMarking,
                         ::testing::Values(EdgeCase{"PlantCorner", "front"}, EdgeCase{"PlantCorner", "left"},
                                           EdgeCase{"ArtistArea2", "front"}, EdgeCase{"ArtistArea2", "left"},
                                           EdgeCase{"ShelfGroup2", "front"}, EdgeCase{"ShelfGroup2", "left"},
                                           EdgeCase{"DrawArea2", "front"}, EdgeCase{"DrawArea2", "left"},
                                           EdgeCase{"Gate", "front"}, EdgeCase{"Gate", "left"}),
                         [](const auto& p) { return std::string(p.param.area) + "_" + p.param.edge; });

// Every decoration's marking can be walked onto round the furniture and paid down: the
// scripted player walks to each plain area in turn, nearest first, along the walking mesh, and
// buys them all, and each shows what it gives.
class DecorationsInLevel : public PayDownFloors, public ::testing::WithParamInterface<int> {};

TEST_P(DecorationsInLevel, AreWalkedOntoAndBought) {
    Engine& e = StartLevel(GetParam());
    std::vector<Area*> areas = FindObjectsOfType<Area>(true);
    ASSERT_EQ(areas.size(), 4u);
    // The first plain area comes with the last shelf group bought, each of the others with the
    // one before it: show the first, as buying the shelf groups would.
    for (Area* a : areas)
        if (std::none_of(areas.begin(), areas.end(), [a](const Area* b) {
                return std::any_of(b->lockedObjects.begin(), b->lockedObjects.end(),
                                   [a](const Ref<GameObject>& g) { return g.get() == &a->gameObject(); });
            }))
            a->gameObject().SetActive(true);
    auto* bot = CreateGameObject("Bot")->AddComponent<AreaBuyingBot>();
    bot->quitWhenDone = false;
    for (int frame = 0; frame < 60 * 120 && !bot->done(); ++frame) e.Step(kFrame);
    ASSERT_TRUE(bot->done()) << "still walking after two minutes";
    EXPECT_FALSE(bot->failed());
    EXPECT_EQ(bot->bought(), 4);
    for (Area* area : areas) {
        EXPECT_TRUE(area->IsUnlocked()) << area->gameObject().name;
        for (const Ref<GameObject>& shown : area->lockedObjects)
            EXPECT_TRUE(shown && shown->activeInHierarchy()) << area->gameObject().name << " shows what it gives";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, DecorationsInLevel, ::testing::Values(2, 3, 4, 5),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

}  // namespace
}  // namespace easel::game::test
