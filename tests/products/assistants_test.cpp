// Assistants: the job cycle from pile to shelf group and back, pile and group reservation, the
// candidate scan stopping at a targeted group, a group filled before the assistant arrives,
// restoring hired assistants, and the shared speed. The assistant is put at its goals by hand
// (this small shop has no navigation mesh); the state machine runs in the real loop.
#include <gtest/gtest.h>

#include "platform/navigation/NavMeshAgent.h"
#include "products/Assistant.h"
#include "products/AssistantManager.h"
#include "products/AssistantStackManager.h"
#include "tests/products/ProductsFixture.h"

namespace easel::game::test {
namespace {

// These tests follow hired assistants through their work: reserve a pile, load from it, pick a
// shelf group, put the paintings down and wait again. The fixture builds assistants by hand and
// lists them with one manager, which hires them, hands out piles and groups, and sets their speed.
// The economy's level lists supply capacity and speed. A test builds its shop, runs one frame so
// the manager can do its start-up work, then hires. After that it alternates between placing an
// assistant at a goal and running enough frames for the next timer to pass.
class AssistantsTest : public ProductsFixture {
protected:
    AssistantsTest() {
        economy.AssistantCapacity = {3, 4};
        // Each price list is one entry shorter than its value list, because a price belongs to the
        // move from one level to the next: three speeds need two prices.
        economy.AssistantsCapacityLevelUpMoney = {100};
        economy.AssistantSpeed = {2.5f, 3.0f, 3.6f};
        economy.AssistantsSpeedLevelUpMoney = {100, 250};
        painting = MakePainting("Painting");
        GameObject* m = scene().CreateObject("Assistants");
        manager = m->AddComponent<AssistantManager>();
    }
    // An assistant waiting at `start`, hidden until hired.
    Assistant* MakeAssistant(const std::string& name, Vec3 start) {
        GameObject* g = scene().CreateObject(name);
        g->transform().SetPosition(start);
        g->AddComponent<NavMeshAgent>();
        GameObject* look = scene().CreateObject("Look", &g->transform());
        look->SetActive(false);
        GameObject* anchor = scene().CreateObject("Anchor", &g->transform());
        Assistant* a = g->AddComponent<Assistant>();
        // Hiring switches on what is listed here, so the look has to start inactive for a test to
        // see the change.
        a->lockedObject = {Ref<GameObject>(look)};
        g->AddComponent<AssistantStackManager>()->stackParent = anchor;
        // The place in this list is the assistant's number, used by HireAssistant and by the saved
        // OpenassistantNumber, so tests depend on the order of the MakeAssistant calls.
        manager->assistantList.emplace_back(a);
        return a;
    }
    void Hire(int n) { manager->HireAssistant(n); }
    void Put(Assistant* a, Vec3 at) { a->transform().SetPosition(at); }
    Vec3 At(const Component& c) const { return c.transform().position(); }

    TemplateRef painting;
    AssistantManager* manager = nullptr;
};

// Two paintings against a capacity of three make the assistant leave with a partial load instead
// of waiting at the pile for a third.
TEST_F(AssistantsTest, CapacityThreeAndAPileOfTwo) {
    StackArea* pile = MakePile("Pile", Vec3(0, 0, 5));
    PutOnPile(pile, painting);
    PutOnPile(pile, painting);
    ShelfGroup group = MakeShelfGroup("Group", Vec3(6, 0, 0), 3, true);
    Assistant* a = MakeAssistant("A1", Vec3(-5, 0, 0));
    Step();
    Hire(0);
    EXPECT_TRUE(a->lockedObject[0]->activeSelf()) << "hiring shows the assistant";

    Step(15);  // past 0.2 s of waiting: the pile is assigned
    ASSERT_EQ(a->assistantState, AssistantState::ProductSource);
    EXPECT_EQ(a->stackArea.get(), pile);
    EXPECT_EQ(pile->assistant.get(), a);

    Put(a, At(*pile) + Vec3(1.4f, 0, 0));  // within 1.5 in the ground plane
    // The load timer must go past 1 s, not just reach it, so the count is still 0 here and both
    // paintings arrive within the next two frames.
    Step(Frames(1.0f));
    EXPECT_EQ(a->carriedCount(), 0) << "loading waits more than 1 s";
    Step(2);
    EXPECT_EQ(a->carriedCount(), 2) << "both taken in one frame";
    EXPECT_EQ(pile->count(), 0);
    EXPECT_EQ(a->assistantInteractionState, AssistantInteractionState::Carrying);
    // The frame after loading finds the pile empty with 2 of 3 carried. The reservation is cleared
    // on both sides, pile and assistant, so another assistant could claim the pile when it fills
    // again.
    Step();
    EXPECT_EQ(a->assistantState, AssistantState::Wait) << "the pile ran out below capacity";
    EXPECT_FALSE(pile->assistant) << "the pile is released";
    EXPECT_FALSE(a->stackArea);

    // The two extra frames carry the run past the 0.2 s wait, so the check doesn't hang on the
    // exact frame in which the timer ends.
    Step(Frames(0.2f) + 2);
    ASSERT_EQ(a->assistantState, AssistantState::Carrying) << "a carrying assistant looks for a group";
    EXPECT_EQ(a->myTargetShelfArea.get(), group.area);
    Put(a, At(*group.area));
    Step(Frames(0.5f) + 2);
    EXPECT_EQ(a->carriedCount(), 0);
    // Slots fill from the front: two paintings take slots 0 and 1 and leave slot 2 empty.
    EXPECT_FALSE(group.slots[0]->isEmpty);
    EXPECT_FALSE(group.slots[1]->isEmpty);
    EXPECT_TRUE(group.slots[2]->isEmpty);
    EXPECT_FALSE(a->myTargetShelfArea);
    Step(2);
    EXPECT_EQ(a->assistantState, AssistantState::Wait);
    EXPECT_EQ(a->assistantInteractionState, AssistantInteractionState::NoInteraction);
}

// A pile accepts one assistant at a time. The test doesn't care which of the two wins it, so it
// counts the assignments and then works with whichever was left idle.
TEST_F(AssistantsTest, TwoAssistantsAndOnePileAssignOnlyOne) {
    StackArea* pile = MakePile("Pile", Vec3(0, 0, 5));
    PutOnPile(pile, painting);
    Assistant* a = MakeAssistant("A1", Vec3(-5, 0, 0));
    Assistant* b = MakeAssistant("A2", Vec3(5, 0, 0));
    Step();
    Hire(0);
    Hire(1);
    // 30 frames are 0.6 s, well past the 0.2 s wait, so both assistants have had their chance at
    // the pile.
    Step(30);
    const int assigned = (a->stackArea ? 1 : 0) + (b->stackArea ? 1 : 0);
    EXPECT_EQ(assigned, 1);
    Assistant* idle = a->stackArea ? b : a;
    EXPECT_EQ(idle->assistantState, AssistantState::Wait);
    StackArea* second = MakePile("Pile2", Vec3(-3, 0, 5));
    PutOnPile(second, painting);
    // The idle assistant's wait ran out long ago, so two frames are enough for it to get the new
    // pile.
    Step(2);
    EXPECT_EQ(idle->stackArea.get(), second) << "the waiting one takes a free pile at once";
}

// No frame runs after hiring, so the state machines can't change targets or candidates between the
// direct calls to the manager.
TEST_F(AssistantsTest, TheScanStopsAtATargetedGroupAndKeepsItsCandidates) {
    ShelfGroup ga = MakeShelfGroup("A", Vec3(-4, 0, 0), 3, true);
    ShelfGroup gb = MakeShelfGroup("B", Vec3(0, 0, 0), 3, true);
    ShelfGroup gc = MakeShelfGroup("C", Vec3(4, 0, 0), 3, true);
    Assistant* a = MakeAssistant("A1", Vec3(-5, 0, 5));
    Assistant* b = MakeAssistant("A2", Vec3(5, 0, 5));
    Step();
    Hire(0);
    Hire(1);
    // A comes first in the scan, so targeting it keeps B and C out of the candidates too, although
    // both are free.
    a->myTargetShelfArea = ga.area;
    manager->UpdateAvailableShelveAreas();
    EXPECT_TRUE(manager->availableShelveAreas.empty()) << "the scan ends at A";
    a->myTargetShelfArea = nullptr;
    manager->UpdateAvailableShelveAreas();
    ASSERT_EQ(manager->availableShelveAreas.size(), 3u);
    // A candidate stays one after its slots fill up.
    for (Shelf* s : gb.slots) s->isEmpty = false;
    // Scanning again neither drops the filled group B nor adds a second entry for A or C, so the
    // count stays at 3.
    manager->UpdateAvailableShelveAreas();
    EXPECT_EQ(manager->availableShelveAreas.size(), 3u);
    // The pick is random and may even be the filled B, so only the count (3 to 2) and the new
    // state are checked.
    manager->AttachRandomShelf(b);
    EXPECT_EQ(manager->availableShelveAreas.size(), 2u) << "assigned groups leave the candidates";
    EXPECT_EQ(b->assistantState, AssistantState::Carrying);
    (void)gc;
}

TEST_F(AssistantsTest, AGroupFilledBeforeArrivalKeepsTheLoadAndTheTarget) {
    StackArea* pile = MakePile("Pile", Vec3(0, 0, 5));
    for (int i = 0; i < 3; ++i) PutOnPile(pile, painting);
    ShelfGroup group = MakeShelfGroup("Group", Vec3(6, 0, 0), 1, true);
    Assistant* a = MakeAssistant("A1", Vec3(-5, 0, 0));
    Step();
    Hire(0);
    Step(15);
    Put(a, At(*pile));
    // StepUntil also returns when its 200 frames run out, so the load and the target are asserted
    // afterwards.
    StepUntil([&] { return a->assistantState == AssistantState::Carrying; }, 200);
    ASSERT_EQ(a->carriedCount(), 3);
    ASSERT_EQ(a->myTargetShelfArea.get(), group.area);
    group.slots[0]->isEmpty = false;  // the player got there first
    Put(a, At(*group.area));
    Step(Frames(0.5f) + 3);
    EXPECT_EQ(a->carriedCount(), 3) << "nothing is put down";
    EXPECT_EQ(a->assistantState, AssistantState::Wait);
    // Unlike a successful drop, which clears the target, a failed one keeps it. That sends the
    // assistant back to the same group after the next wait.
    EXPECT_EQ(a->myTargetShelfArea.get(), group.area) << "the group stays the target";
    Step(Frames(0.2f) + 2);
    EXPECT_EQ(a->assistantState, AssistantState::Carrying) << "and is tried again";
    group.slots[0]->isEmpty = true;  // a customer took the painting
    // The assistant still stands at the group, so the half second passes without another Put. One
    // free slot takes one painting, leaving 3 - 1 = 2.
    Step(Frames(0.5f) + 3);
    EXPECT_EQ(a->carriedCount(), 2);
}

TEST_F(AssistantsTest, HiredAssistantsAreRestoredAndSpeedIsShared) {
    Assistant* a = MakeAssistant("A1", Vec3(-5, 0, 0));
    Assistant* b = MakeAssistant("A2", Vec3(5, 0, 0));
    Assistant* c = MakeAssistant("A3", Vec3(0, 0, 5));
    // The saved numbers must be in place before the first frame, because that is when the manager
    // restores hired assistants.
    economy.OpenassistantNumber = {1};
    Step();
    EXPECT_FALSE(a->move);
    EXPECT_TRUE(b->move) << "number 1 was hired on an earlier visit";
    EXPECT_FALSE(c->move);
    ASSERT_EQ(manager->ActiveAssistantList.size(), 1u);
    EXPECT_EQ(manager->ActiveAssistantList[0].get(), b);
    EXPECT_FLOAT_EQ(a->myInitialSpeed, 2.5f);
    // The level is an index into AssistantSpeed: level 0 gave 2.5, level 2 gives 3.6.
    // SpeedUpAssistants has to be called for the new level to reach the assistants.
    economy.AssistantSpeedLevelNumber = 2;
    manager->SpeedUpAssistants();
    for (Assistant* x : {a, b, c}) EXPECT_FLOAT_EQ(x->myInitialSpeed, 3.6f) << "hired or not";
}

}  // namespace
}  // namespace easel::game::test
