// The cash desk: who serves it, the queue ordered by distance to the payment point, the
// customers' points, and the payment itself (label, coin pile, leaving).
#include <gtest/gtest.h>

#include <vector>

#include "customers/Cashier.h"
#include "tests/customers/CustomersFixture.h"

namespace easel::game::test {
namespace {

class Desk : public CustomersFixture {
protected:
    void SetUp() override {
        MakeCoinPlayer(Vec3(-8, 0.3f, 8));
        MakeDesk(Vec3(0, 0, 0), 3);
        MakeSpawner();
        still = MakeCustomerTemplate("Still", false);
    }
    Vec3 PointPosition(int i) { return desk->myCustomerPoints[static_cast<std::size_t>(i)]->transform().position(); }
    CustomerAI* Payer(Vec3 at) {
        CustomerAI* c = MakeCustomer(still, at);
        c->SetState(CustomerState::Pay);
        spawner->payCustomerAI.emplace_back(c);
        return c;
    }
    std::vector<CustomerAI*> Queue() {
        std::vector<CustomerAI*> q;
        for (auto& c : desk->customerCashQueue) q.push_back(c.get());
        return q;
    }
    TemplateRef still;  // customers without an agent: they stand where they are put
};

TEST_F(Desk, ACustomerWaitingAtThePaymentPointPaysTheFrameThePlayerStepsOn) {
    CustomerAI* c = Payer(PointPosition(0));
    Step(100);  // two seconds at the payment point, nobody serving
    ASSERT_EQ(c->myCustomerCashPoint.get(), desk->myCustomerPoints[0].get());
    EXPECT_TRUE(desk->myCustomerPoints[0]->isPaymentPoint);
    EXPECT_EQ(c->customerState, CustomerState::Pay) << "nobody serves the desk";
    EXPECT_GT(c->interactionStayTime, 1.5f);
    EXPECT_EQ(FindObjectOfType<CoinParent>(), nullptr);

    Place(ServePosition());
    int frames = 0;
    while (!desk->cashier && frames < 10) {
        EXPECT_EQ(c->customerState, CustomerState::Pay);
        Step();
        ++frames;
    }
    ASSERT_EQ(desk->cashier.get(), &player->gameObject());
    EXPECT_EQ(c->customerState, CustomerState::Exit) << "pays in the frame the player starts serving";
    EXPECT_TRUE(spawner->payCustomerAI.empty());
    EXPECT_TRUE(desk->customerCashQueue.empty());
    CoinParent* pile = FindObjectOfType<CoinParent>();
    ASSERT_NE(pile, nullptr);
    EXPECT_EQ(pile->extra_Coin, 0);
    EXPECT_EQ(pile->transform().parent(), &desk->transform()) << "the pile lies in the frame of the points' parent";
    WorldText* label = nullptr;
    for (WorldText* t : FindObjectsOfType<WorldText>()) label = t;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "+25$");
}

TEST_F(Desk, APaidPileWaitsItsGuardTimeThenGoesToThePlayer) {
    Payer(PointPosition(0));
    Step(60);
    desk->cashier = &player->gameObject();
    Step();
    CoinParent* pile = FindObjectOfType<CoinParent>();
    ASSERT_NE(pile, nullptr);
    Ref<CoinParent> ref(pile);
    // 0.15 s of landing jump and at least 0.5 s of wait; meanwhile the coins fall onto the
    // desk's money place and lie there.
    Step(31);  // 0.62 s
    ASSERT_TRUE(ref);
    EXPECT_FALSE(ref->isCollectible);
    // Collectible once the wait is over and the coins lie still on the floor.
    int frames = 31;
    while (ref && !ref->isCollectible && frames < 200) {
        Step();
        ++frames;
    }
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->isCollectible);
    EXPECT_LE(frames, 100) << "collectible within 2 s of paying";
    Step(60);
    const Vec3 money = desk->moneyPos->transform().position();
    for (const auto& coin : ref->coins) {
        ASSERT_TRUE(coin);
        const Vec3 at = coin->transform().position();
        EXPECT_LT(math::GroundDistance(at, money), 0.8f) << "the coins tumbled onto the money place";
        EXPECT_LT(at.y, 0.5f);
        // Settled, the coins are triggers the player can step on instead of bodies it kicks away.
        EXPECT_TRUE(coin->GetComponent<Collider>()->isTrigger());
    }
    EXPECT_EQ(wallet(), 0);
    Place(money + Vec3(0, 0.3f, 0));
    Step(150);
    EXPECT_EQ(wallet(), 25);
    EXPECT_FALSE(ref) << "the pile goes once collected";
}

TEST_F(Desk, TheQueueFollowsDistanceNotArrival) {
    // A stands at point 1 and is queued first; B enters Pay nearer to the payment point.
    // (The desk may run before the spawner lists a new customer: two frames to join.)
    CustomerAI* a = Payer(PointPosition(1));
    Step(2);
    ASSERT_EQ(Queue(), (std::vector<CustomerAI*>{a}));
    CustomerAI* b = Payer(PointPosition(0) + Vec3(0.5f, 0, -0.4f));
    Step(2);
    EXPECT_EQ(Queue(), (std::vector<CustomerAI*>{b, a}));
    Step();
    EXPECT_EQ(b->myCustomerCashPoint.get(), desk->myCustomerPoints[0].get());
    EXPECT_EQ(a->myCustomerCashPoint.get(), desk->myCustomerPoints[1].get());
}

TEST_F(Desk, CustomersAtEqualDistanceKeepTheirOrder) {
    const Vec3 p = PointPosition(0);
    // Three at distance 3 join in one frame, in the order the scene lists them; a nearer one
    // joining later goes ahead and the three keep their order behind it.
    Payer(p + Vec3(0, 0, -3));
    Payer(p + Vec3(3, 0, 0));
    Payer(p + Vec3(-3, 0, 0));
    Step(2);
    const std::vector<CustomerAI*> joined = Queue();
    ASSERT_EQ(joined.size(), 3u);
    CustomerAI* nearer = Payer(p + Vec3(0, 0, -1));
    for (int i = 0; i < 5; ++i) {
        Step();
        if (i == 0) continue;
        EXPECT_EQ(Queue(), (std::vector<CustomerAI*>{nearer, joined[0], joined[1], joined[2]}));
    }
}

TEST_F(Desk, WithMorePayersThanPointsNobodyMovesUpUntilTheQueueFits) {
    const Vec3 p = PointPosition(0);
    std::vector<CustomerAI*> c;
    for (int i = 0; i < 3; ++i) c.push_back(Payer(PointPosition(i)));
    Step(3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c[static_cast<std::size_t>(i)]->myCustomerCashPoint.get(), desk->myCustomerPoints[static_cast<std::size_t>(i)].get());
    CustomerAI* late = Payer(p + Vec3(-6, 0, -4));  // a fourth, far back
    Step(3);
    EXPECT_EQ(Queue().size(), 4u);
    EXPECT_EQ(late->myCustomerCashPoint.get(), nullptr) << "no point while the queue is longer than the points";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c[static_cast<std::size_t>(i)]->myCustomerCashPoint.get(), desk->myCustomerPoints[static_cast<std::size_t>(i)].get());

    desk->cashier = &player->gameObject();  // the front customer pays
    StepUntil([&] { return c[0]->customerState == CustomerState::Exit; }, 100);
    Step();
    ASSERT_EQ(Queue().size(), 3u);
    EXPECT_EQ(late->myCustomerCashPoint.get(), desk->myCustomerPoints[2].get()) << "now the queue fits";
    EXPECT_EQ(c[1]->myCustomerCashPoint.get(), desk->myCustomerPoints[0].get());
}

TEST_F(Desk, APaymentWhileTheQueueIsStillTooLongMovesTheLineUp) {
    const Vec3 p = PointPosition(0);
    std::vector<CustomerAI*> c;
    for (int i = 0; i < 3; ++i) c.push_back(Payer(PointPosition(i)));
    Step(3);
    CustomerAI* late1 = Payer(p + Vec3(-6, 0, -4));
    CustomerAI* late2 = Payer(p + Vec3(-7, 0, -5));
    Step(3);
    ASSERT_EQ(Queue().size(), 5u);

    desk->cashier = &player->gameObject();
    StepUntil([&] { return c[0]->customerState == CustomerState::Exit; }, 100);
    desk->cashier = nullptr;
    Step(2);
    ASSERT_EQ(Queue().size(), 4u) << "still longer than the three points";
    EXPECT_EQ(c[1]->myCustomerCashPoint.get(), desk->myCustomerPoints[0].get()) << "the next customer takes the payment point";
    EXPECT_EQ(c[2]->myCustomerCashPoint.get(), desk->myCustomerPoints[1].get());
    EXPECT_EQ(late1->myCustomerCashPoint.get(), desk->myCustomerPoints[2].get());
    EXPECT_EQ(late2->myCustomerCashPoint.get(), nullptr) << "behind the last point it waits where it is";
}

TEST_F(Desk, WithoutACashierLeavingTheDeskStopsPayments) {
    CustomerAI* c = Payer(PointPosition(0));
    Place(ServePosition());
    Step(3);
    ASSERT_EQ(desk->cashier.get(), &player->gameObject());
    Place(Vec3(-8, 0.3f, 8));
    Step(2);
    EXPECT_EQ(desk->cashier.get(), nullptr);
    Step(100);
    EXPECT_EQ(c->customerState, CustomerState::Pay);
}

TEST_F(Desk, TheHiredCashierWalksToTheDeskAndServesItForGood) {
    Bake();
    GameObject* g = scene().CreateObject("Cashier");
    g->transform().SetPosition(Vec3(6, 0, 4));
    g->AddComponent<NavMeshAgent>()->speed = 3;
    GameObject* look = scene().CreateObject("Look", &g->transform());
    auto* cashier = g->AddComponent<Cashier>();
    cashier->lockedObject = {Ref<GameObject>(look)};
    Step(2);
    EXPECT_FALSE(look->activeSelf()) << "hidden until hired";
    EXPECT_FALSE(cashier->move);

    Place(ServePosition());
    Step(3);
    ASSERT_EQ(desk->cashier.get(), &player->gameObject());
    // The upgrade stand's hire reaches the cashier through the scene.
    CashierHire* hire = scene().FindImplementation<CashierHire>();
    ASSERT_EQ(hire, static_cast<CashierHire*>(cashier));
    hire->UnlockCashier();
    EXPECT_TRUE(look->activeSelf());
    StepUntil([&] { return !cashier->move; }, 600);
    ASSERT_FALSE(cashier->move) << "arrived";
    EXPECT_EQ(desk->cashier.get(), g) << "takes over from the player";
    EXPECT_EQ(cashier->currSpeed, 0);
    Place(Vec3(-8, 0.3f, 8));
    Step(5);
    EXPECT_EQ(desk->cashier.get(), g) << "the player leaving changes nothing";
    CustomerAI* c = Payer(PointPosition(0));
    Step(70);
    EXPECT_EQ(c->customerState, CustomerState::Exit) << "paid to the cashier";
}

}  // namespace
}  // namespace easel::game::test
