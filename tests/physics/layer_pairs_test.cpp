// Layers that do not meet: no contacts and no trigger pairs between their colliders, while
// queries still find both.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "tests/physics/PhysicsFixture.h"

namespace easel::test {
namespace {

constexpr int kCoins = 6;
constexpr int kWalker = 8;

// A box falling from 3 units onto a wide body on layer kWalker that stands on the floor.
struct FallCase {
    const char* name;
    bool ignored;
    float landsAbove;  // the box's centre ends above this height ...
    float landsBelow;  // ... and below this one
};
void PrintTo(const FallCase& c, std::ostream* os) { *os << c.name; }

class FallOntoABody : public ::testing::TestWithParam<FallCase> {};

TEST_P(FallOntoABody, LandsOnItOrPassesThrough) {
    const FallCase& tc = GetParam();
    PhysicsScene s;
    s.Box("floor", {0, -0.1f, 0}, {10, 0.2f, 10});
    BoxCollider* walker = s.Box("walker", {0, 0.5f, 0}, {2, 1, 2}, kWalker);
    auto* walkerBody = walker->gameObject().AddComponent<Rigidbody>();
    walkerBody->isKinematic = true;
    if (tc.ignored) s.physics->IgnoreLayerCollision(kWalker, kCoins);
    BoxCollider* coin = s.Box("coin", {0, 3, 0}, {0.3f, 0.07f, 0.3f}, kCoins);
    coin->gameObject().AddComponent<Rigidbody>()->mass = 0.1f;
    s.Simulate(2);
    const float y = coin->transform().position().y;
    EXPECT_GT(y, tc.landsAbove);
    EXPECT_LT(y, tc.landsBelow);
    EXPECT_EQ(s.physics->LayersCollide(kCoins, kWalker), !tc.ignored);
    EXPECT_EQ(s.physics->LayersCollide(kWalker, kCoins), !tc.ignored) << "both ways";
    EXPECT_TRUE(s.physics->LayersCollide(kCoins, 0)) << "other pairs untouched";
}

INSTANTIATE_TEST_SUITE_P(Layers, FallOntoABody,
                         ::testing::Values(FallCase{"meeting_layers_land_on_the_body", false, 0.9f, 1.2f},
                                           FallCase{"ignored_layers_pass_to_the_floor", true, 0.0f, 0.1f}),
                         [](const auto& tc) { return std::string(tc.param.name); });

class CountEnters : public Behaviour {
public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

struct LayerPairs : PhysicsFixture {};

TEST_F(LayerPairs, TriggersOfIgnoredLayersRaiseNothingButQueriesFindThem) {
    physics->IgnoreLayerCollision(kCoins, kCoins);
    // Two still coin triggers with bodies lying on each other, and a zone of another layer.
    std::vector<CountEnters*> logs;
    for (int i = 0; i < 2; ++i) {
        BoxCollider* c = Box("coin" + std::to_string(i), {0.05f * static_cast<float>(i), 0.05f, 0}, {0.3f, 0.07f, 0.3f}, kCoins);
        c->SetTrigger(true);
        c->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
        logs.push_back(c->gameObject().AddComponent<CountEnters>());
    }
    BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 1, 2}, 0);
    zone->SetTrigger(true);
    auto* zoneLog = zone->gameObject().AddComponent<CountEnters>();
    Simulate(0.2f);
    EXPECT_EQ(logs[0]->enters, 1) << "only the zone of the other layer";
    EXPECT_EQ(logs[1]->enters, 1);
    EXPECT_EQ(zoneLog->enters, 2);
    const auto hits = CastDown({0, 1, 0}, LayerBit(kCoins));
    EXPECT_EQ(hits.size(), 2u) << "the detector's cast still finds both coins";

    // Lifted again, the ignore is undone for pairs made after it.
    physics->IgnoreLayerCollision(kCoins, kCoins, false);
    BoxCollider* late = Box("late", {0, 0.05f, 0.05f}, {0.3f, 0.07f, 0.3f}, kCoins);
    late->SetTrigger(true);
    late->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    auto* lateLog = late->gameObject().AddComponent<CountEnters>();
    Simulate(0.2f);
    EXPECT_EQ(lateLog->enters, 3) << "the zone and both coins";
}

TEST_F(LayerPairs, IgnoredTriggerLayersStillTouchButMakeNoTriggerPairs) {
    physics->IgnoreLayerTriggers(kCoins, kCoins);
    EXPECT_TRUE(physics->LayersCollide(kCoins, kCoins));
    EXPECT_FALSE(physics->LayersTrigger(kCoins, kCoins));
    Box("floor", {0, -0.1f, 0}, {10, 0.2f, 10});
    // A coin lying on the floor and one dropped onto it: they touch.
    BoxCollider* lower = Box("lower", {0, 0.035f, 0}, {0.3f, 0.07f, 0.3f}, kCoins);
    lower->gameObject().AddComponent<Rigidbody>()->mass = 0.1f;
    BoxCollider* upper = Box("upper", {0, 1, 0}, {0.3f, 0.07f, 0.3f}, kCoins);
    upper->gameObject().AddComponent<Rigidbody>()->mass = 0.1f;
    // A still coin trigger beside them, overlapped by a coin and by a body of another layer.
    BoxCollider* still = Box("still", {2, 0.035f, 0}, {0.3f, 0.07f, 0.3f}, kCoins);
    still->SetTrigger(true);
    still->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    auto* log = still->gameObject().AddComponent<CountEnters>();
    BoxCollider* coinOnIt = Box("coinOnIt", {2.05f, 0.035f, 0}, {0.3f, 0.07f, 0.3f}, kCoins);
    coinOnIt->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    BoxCollider* foot = Box("foot", {1.9f, 0.05f, 0}, {0.2f, 0.1f, 0.2f}, 0);
    foot->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    Simulate(1.5f);
    EXPECT_GT(upper->transform().position().y, 0.08f) << "rests on the lower coin";
    EXPECT_LT(upper->transform().position().y, 0.15f);
    EXPECT_EQ(log->enters, 1) << "the other layer's body only";
}

TEST_F(LayerPairs, LayerNumbersOutsideTheRangeChangeNothing) {
    physics->IgnoreLayerCollision(-1, 3);
    physics->IgnoreLayerCollision(3, 32);
    for (int l = 0; l < 32; ++l) EXPECT_TRUE(physics->LayersCollide(3, l)) << l;
    EXPECT_TRUE(physics->LayersCollide(-1, 3));
}

}  // namespace
}  // namespace easel::test
