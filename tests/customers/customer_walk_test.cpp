// Customers walking the navigation mesh through the whole visit: from the street to a shelf,
// the painting carried to the desk, the payment, the walk out; and the bound on walking
// towards a target that cannot be reached.
#include <gtest/gtest.h>

#include "platform/render/Animator.h"
#include "platform/render/SoundPlayer.h"
#include "tests/customers/CustomersFixture.h"

namespace easel::game::test {
namespace {

// Drives one spawned customer at a time through a real baked mesh, with SetUp placing the player
// at the serving position so a payment needs no further input. Each test first stocks a shelf,
// then bakes, then steps frames until the spawner produces a customer. From there it follows that
// customer by its state changes, through Buy, Pay and Exit or straight from Buy to Exit. Frames
// last 0.02 s, so 60 * 50 of them allow a minute of game time for a leg of the walk.
class Walk : public CustomersFixture {
protected:
    void SetUp() override {
        MakeCoinPlayer(Vec3(0, 0.3f, 0));
        MakeDesk(Vec3(2, 0, -4), 4);
        MakeSpawner(2, Vec3(-10, 0, -12), Vec3(10, 0, -13));
        Place(ServePosition());
    }
};

TEST_F(Walk, AVisitFromTheStreetToTheDeskAndOut) {
    TestShelfGroup g = MakeShelfGroup("Group", Vec3(-4, 0, 6), 3, true);
    Ref<GameObject> painting(Stock(g, 1));
    Bake();
    std::vector<std::pair<CustomerState, CustomerState>> changes;
    // Subscribed before the first frame so that the change out of Idle is recorded too. The event
    // is shared by all customers, so the exact list compared below also shows that no other
    // customer changed state meanwhile.
    Subscription sub = CustomerAI::stateChanged.Subscribe(
        [&](CustomerAI&, CustomerState from, CustomerState to) { changes.emplace_back(from, to); });

    StepUntil([&] { return FindObjectOfType<CustomerAI>() != nullptr; }, 100);
    // A Ref turns false once its object is destroyed, which is how the end of the visit is
    // detected below.
    Ref<CustomerAI> c(FindObjectOfType<CustomerAI>());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->customerState, CustomerState::Buy);
    StepUntil([&] { return c->customerState == CustomerState::Pay; }, 60 * 50);
    // StepUntil also returns when its frames run out, so the state is checked again before
    // anything relies on it.
    ASSERT_EQ(c->customerState, CustomerState::Pay) << "reached the shelf and took the painting";
    EXPECT_EQ(painting->transform().parent(), &c->stackParent->transform());
    EXPECT_TRUE(g.slots[1]->isEmpty);
    EXPECT_FALSE(g.slots[1]->product);
    EXPECT_EQ(c->customerAIInteractionState, CustomerAIInteractionState::Carrying);
    EXPECT_EQ(spawner->payCustomerAI.size(), 1u);
    Step();
    EXPECT_TRUE(c->gameObject().GetComponent<Animator>()->GetBool("IsCarrying"));

    StepUntil([&] { return c->customerState == CustomerState::Exit; }, 60 * 50);
    ASSERT_EQ(c->customerState, CustomerState::Exit) << "walked to the payment point and paid";
    EXPECT_LT(math::GroundDistance(c->transform().position(), desk->myCustomerPoints[0]->transform().position()), 0.3f);
    EXPECT_TRUE(spawner->payCustomerAI.empty());
    EXPECT_EQ(SoundPlayer::Of(engine).PlayedCount("customerHappy"), 1);

    StepUntil([&] { return !c; }, 60 * 50);
    EXPECT_FALSE(c) << "left through the exit";
    EXPECT_FALSE(painting) << "with the painting";
    using S = CustomerState;
    EXPECT_EQ(changes, (std::vector<std::pair<S, S>>{{S::Idle, S::Buy}, {S::Buy, S::Pay}, {S::Pay, S::Exit}}));

    // The pile has waited on the money place; the player steps on it.
    StepUntil([&] { return FindObjectOfType<CoinParent>() && FindObjectOfType<CoinParent>()->isCollectible; }, 100);
    EXPECT_EQ(SoundPlayer::Of(engine).PlayedCount("coinTumble"), 1) << "the clink as the coins hit the desk";
    Place(desk->moneyPos->transform().position() + Vec3(0, 0.3f, 0));
    // Three seconds for the pile to reach the wallet: five coin sounds for a worth of 25.
    Step(150);
    EXPECT_EQ(wallet(), 25);
    EXPECT_EQ(SoundPlayer::Of(engine).PlayedCount("coinCollect"), 5);
    ASSERT_NE(SoundPlayer::Of(engine).last(), nullptr);
    EXPECT_GT(SoundPlayer::Of(engine).last()->pitch, 1.25f) << "each coin of the pile sounds higher";
}

TEST_F(Walk, ACustomerThatCannotReachItsShelfGivesUpAndLeaves) {
    // The shelf area stands inside a closed box of walls.
    TestShelfGroup g = MakeShelfGroup("Walled", Vec3(-6, 0, 8), 1, true);
    Stock(g, 0);
    // The walls overlap at the corners, leaving no gap: N and S span x from -8.5 to -3.5, W and E
    // span z from 5.8 to 10.2.
    for (auto [name, at, size] : {std::tuple{"N", Vec3(-6, 0.5f, 10), Vec3(5, 1, 0.4f)},
                                  std::tuple{"S", Vec3(-6, 0.5f, 6), Vec3(5, 1, 0.4f)},
                                  std::tuple{"W", Vec3(-8.3f, 0.5f, 8), Vec3(0.4f, 1, 4.4f)},
                                  std::tuple{"E", Vec3(-3.7f, 0.5f, 8), Vec3(0.4f, 1, 4.4f)}}) {
        GameObject* w = scene().CreateObject(std::string("Wall") + name);
        w->transform().SetPosition(at);
        w->transform().SetLocalScale(size);
        w->AddComponent<BoxCollider>();
        w->AddComponent<NavMeshStatic>()->useColliders = true;
    }
    Bake();
    // Set on the templates before any customer is spawned from them.
    for (const TemplateRef& t : spawner->ref_Customer) t->GetComponent<CustomerAI>()->giveUpSeconds = 8;
    StepUntil([&] { return FindObjectOfType<CustomerAI>() != nullptr; }, 100);
    Ref<CustomerAI> c(FindObjectOfType<CustomerAI>());
    ASSERT_TRUE(c);
    // Giving up proves nothing unless the walled area is the target.
    ASSERT_EQ(c->myTargetShelfArea.get(), g.area);
    Step(7 * 50);
    EXPECT_EQ(c->customerState, CustomerState::Buy) << "still trying";
    // Nine seconds in total, past the limit of 8; the check before stood at seven.
    Step(2 * 50);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->customerState, CustomerState::Exit) << "gave up";
    EXPECT_FALSE(c->myTargetShelfArea);
    EXPECT_FALSE(g.slots[0]->isEmpty) << "took nothing";
    // Refreshes the list by hand; the painting is still in its slot, so the released area must
    // show up again.
    spawner->UpdateAvailableShelveAreas();
    EXPECT_FALSE(spawner->availableShelveAreas.empty()) << "the area is free for the next customer";
    StepUntil([&] { return !c; }, 60 * 50);
    EXPECT_FALSE(c) << "left the shop";
}

}  // namespace
}  // namespace easel::game::test
