// The spawner: the shop-full rule and its cashier exception, the template rule, and the scan
// of stocked shelf areas that stops at an area some customer is already heading for.
#include <gtest/gtest.h>

#include <ostream>

#include <set>
#include <vector>

#include "tests/customers/CustomersFixture.h"

namespace easel::game::test {
namespace {

// The desk gets three points, and the tests count against that number: with no cashier hired, a
// fourth customer is not let in. SetUp adds no shelves here, so each test sets out the goods that
// its spawns depend on.
class Spawner : public CustomersFixture {
protected:
    void SetUp() override {
        MakeCoinPlayer(Vec3(6, 0.3f, 6));
        MakeDesk(Vec3(0, 0, -6), 3);
        MakeSpawner();
        still = MakeCustomerTemplate("Still", false);
    }
    int Customers() { return static_cast<int>(FindObjectsOfType<CustomerAI>().size()); }
    TemplateRef still;  // customers that stand where they are made
};

// The rows pin down one rule: below three customers a new one is let in, and from three up only
// with a cashier hired and somebody in Pay. Four customers, a cashier and one paying still give a
// spawn, so the exception is more than one extra place.
struct FullCase {
    const char* name;
    int customers;      // already in the shop (standing still, heading nowhere)
    int paying;         // how many of them are in Pay
    bool cashierHired;
    bool spawns;
};
// Test listings show the case by its name, not as the bytes of the struct.
void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

class ShopFullRule : public Spawner, public ::testing::WithParamInterface<FullCase> {};

TEST_P(ShopFullRule, WithThreeDeskPoints) {
    const FullCase& c = GetParam();
    economy.CashierOpen = c.cashierHired;
    // One stocked, open area is on offer in every row, so a refused spawn comes from the number of
    // customers and not from a lack of goods.
    TestShelfGroup g = MakeShelfGroup("Group", Vec3(4, 0, 2), 3, true);
    Stock(g, 0);
    for (int i = 0; i < c.customers; ++i) {
        // They stand one unit apart from x = -6 and get no target area; a target on the stocked
        // area would stop the scan and hide the rule under test.
        CustomerAI* ai = MakeCustomer(still, Vec3(-6 + static_cast<float>(i), 0, 4));
        if (i < c.paying) ai->SetState(CustomerState::Pay);
    }
    Step();  // the spawner lists them
    ASSERT_EQ(static_cast<int>(spawner->allCustomerAI.size()), c.customers);
    // Called directly, so the answer does not depend on the spawner's one-second timer.
    CustomerAI* made = spawner->TrySpawnCustomer();
    EXPECT_EQ(made != nullptr, c.spawns);
    if (made) {
        EXPECT_EQ(made->customerState, CustomerState::Buy);
        EXPECT_EQ(made->myTargetShelfArea.get(), g.area);
        EXPECT_TRUE(spawner->availableShelveAreas.empty()) << "a promised area leaves the list";
    }
}

// The last argument turns the row's name into the test's name, so names must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Customers, ShopFullRule,
    ::testing::Values(FullCase{"two_of_three", 2, 0, false, true}, FullCase{"three_no_cashier", 3, 0, false, false},
                      FullCase{"three_no_cashier_one_paying", 3, 1, false, false},
                      FullCase{"three_cashier_nobody_paying", 3, 0, true, false},
                      FullCase{"three_cashier_one_paying", 3, 1, true, true},
                      FullCase{"four_cashier_one_paying", 4, 1, true, true},
                      FullCase{"five_cashier_nobody_paying", 5, 0, true, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Three areas for three desk points let the shop fill up exactly. Fifty steps make a second, so
// the spawns are expected about 50 steps apart.
TEST_F(Spawner, SpawnsOncePerSecondWhileStockedAreasLast) {
    std::vector<TestShelfGroup> groups;
    for (int i = 0; i < 3; ++i) {
        groups.push_back(MakeShelfGroup("Group" + std::to_string(i), Vec3(-4 + 4 * static_cast<float>(i), 0, 6), 1, true));
        Stock(groups.back(), 0);
    }
    Bake();
    const int first = StepUntil([&] { return Customers() > 0; }, 200);
    EXPECT_NEAR(first * kStep, 1.0f, 0.05f) << "the first try comes a second after the start";
    EXPECT_EQ(Customers(), 1);
    // 48 steps after the first spawn the second is not yet due; the next two complete the 50.
    Step(48);
    EXPECT_EQ(Customers(), 1);
    Step(2);
    EXPECT_EQ(Customers(), 2);
    Step(50);
    EXPECT_EQ(Customers(), 3) << "three points, three stocked areas";
    // Three more seconds give the timer several further tries, and each has to be refused.
    Step(150);
    EXPECT_EQ(Customers(), 3) << "the shop is full";
    std::set<const ShelfInteractionArea*> promised;
    for (CustomerAI* c : FindObjectsOfType<CustomerAI>())
        if (c->myTargetShelfArea) {
            promised.insert(c->myTargetShelfArea.get());
        } else {
            EXPECT_EQ(c->customerState, CustomerState::Pay) << "only those that took a painting let go of their area";
        }
    EXPECT_LE(promised.size(), 3u);
}

// firstPicks is compared index by index with the start of the 300 picks, so it may not be longer
// than that.
struct TemplateCase {
    const char* name;
    int templates;
    std::vector<int> firstPicks;  // empty: only the no-repeat rule is checked
};
void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }

class TemplateRule : public Spawner, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(TemplateRule, NeverTheSameTwiceInARow) {
    const TemplateCase& c = GetParam();
    // The template from SetUp is dropped, so valid indices run from 0 to c.templates - 1.
    spawner->ref_Customer.clear();
    for (int i = 0; i < c.templates; ++i) spawner->ref_Customer.push_back(MakeCustomerTemplate("T" + std::to_string(i)));
    std::vector<int> picks;
    // 300 picks leave ample room for each of five templates to turn up and give 299 neighbouring
    // pairs to compare.
    for (int i = 0; i < 300; ++i) picks.push_back(spawner->NextTemplateIndex());
    for (std::size_t i = 0; i < c.firstPicks.size(); ++i) EXPECT_EQ(picks[i], c.firstPicks[i]) << "pick " << i;
    std::set<int> used(picks.begin(), picks.end());
    EXPECT_EQ(static_cast<int>(used.size()), c.templates) << "every template is used";
    for (int p : picks) {
        EXPECT_GE(p, 0);
        EXPECT_LT(p, c.templates);
    }
    // A single template has to repeat, so the rule applies from two up.
    if (c.templates > 1) {
        for (std::size_t i = 1; i < picks.size(); ++i) {
            ASSERT_NE(picks[i], picks[i - 1]) << "pick " << i;
        }
    }
}

// With two templates the no-repeat rule fixes everything after the first pick: 1, then 0, 1, 0.
// With three or five the order is left open.
INSTANTIATE_TEST_SUITE_P(Customers, TemplateRule,
                         ::testing::Values(TemplateCase{"one", 1, {0, 0, 0, 0}},
                                           TemplateCase{"two_alternate_from_the_second", 2, {1, 0, 1, 0, 1, 0, 1, 0}},
                                           TemplateCase{"three", 3, {}}, TemplateCase{"five", 5, {}}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(Spawner, TheScanStopsAtAnAreaSomeoneIsHeadingFor) {
    TestShelfGroup a = MakeShelfGroup("A", Vec3(-4, 0, 4), 2, true);  // listed first by the scene search
    TestShelfGroup b = MakeShelfGroup("B", Vec3(4, 0, 4), 2, true);
    TestShelfGroup locked = MakeShelfGroup("Locked", Vec3(0, 0, 8), 2, false);
    Stock(a, 0);
    Stock(a, 1);
    Stock(b, 0);
    // Stocked like the others, so only the lock can keep it off the list.
    Stock(locked, 0);
    CustomerAI* heading = MakeCustomer(still, Vec3(-6, 0, 0));
    heading->myTargetShelfArea = a.area;
    Step();
    spawner->UpdateAvailableShelveAreas();
    EXPECT_TRUE(spawner->availableShelveAreas.empty()) << "B is not looked at while someone targets A";
    heading->myTargetShelfArea = nullptr;
    Step();
    spawner->UpdateAvailableShelveAreas();
    ASSERT_EQ(spawner->availableShelveAreas.size(), 2u) << "A once, B once, the locked group never";
    EXPECT_EQ(spawner->availableShelveAreas[0].get(), a.area);
    EXPECT_EQ(spawner->availableShelveAreas[1].get(), b.area);
    // A second scan with nothing changed must not add A and B again.
    spawner->UpdateAvailableShelveAreas();
    EXPECT_EQ(spawner->availableShelveAreas.size(), 2u) << "an area is listed once";
}

}  // namespace
}  // namespace easel::game::test
