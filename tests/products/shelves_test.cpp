// Shelf groups: the capacity display, the price escalation across locked groups, the starting
// price, the reset of unlock data, and the detector's choice of the pile and shelf area.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "tests/products/ProductsFixture.h"

namespace easel::game::test {
namespace {

// Shelf groups are checked here through their display, their unlock data and the economy's shared
// price. A locked group keeps what is still owed in its own data, while ShelfParentNewMoney holds
// the price that the next rise builds on. The first coin into a group raises that shared price by
// 50 and writes it into the other locked groups. Tests run a frame after building the scene, so
// that groups set up their price and texts before anything is read.
class ShelvesTest : public ProductsFixture {};

TEST_F(ShelvesTest, CapacityTextCountsActiveSlotsAndWarnsWhenEmpty) {
    ShelfGroup s = MakeShelfGroup("Shelf", Vec3(0, 0, 0), 3, true);
    Step();
    EXPECT_EQ(s.capacityText->text, "0/3");
    EXPECT_TRUE(s.warning->activeSelf());
    // The flag is set by hand here, so UpdateAvailability has to follow for the group to count
    // again and refresh its text and warning.
    s.slots[0]->isEmpty = false;
    s.slots[0]->UpdateAvailability();
    EXPECT_EQ(s.capacityText->text, "1/3");
    EXPECT_FALSE(s.warning->activeSelf());
    // Hiding slot 2 lowers the total as well as the choice of places: slot 0 is filled and slot 1
    // is free, which reads 1/2.
    s.slots[2]->gameObject().SetActive(false);
    s.group->ShelfCapacityControll();
    EXPECT_EQ(s.capacityText->text, "1/2") << "a hidden slot is not counted";
    s.slots[0]->isEmpty = true;  // a customer took it
    s.slots[0]->UpdateAvailability();
    EXPECT_EQ(s.capacityText->text, "0/2");
    EXPECT_TRUE(s.warning->activeSelf());
}

TEST_F(ShelvesTest, LockedGroupHidesItsSlotsUntilPaidAndThenOpens) {
    // The player stands on the group from the start with 200 in the wallet. Paying the base price
    // of 50 leaves 150.
    MakePlayer(Vec3(0, 0, 0), 200);
    ShelfGroup s = MakeShelfGroup("Shelf", Vec3(0, 0, 0), 3, false);
    Step();
    // The group was made without a price, and the first frame fills in 50. No coin has been paid
    // yet at this point.
    EXPECT_EQ(s.data->ShelfParentOpeningMoney, 50) << "an unpriced locked group asks the base price";
    EXPECT_EQ(s.priceText->text, "50");
    for (Shelf* slot : s.slots) EXPECT_FALSE(slot->gameObject().activeSelf());
    StepUntil([&] { return s.data->ShelfParentisActive; }, 400);
    ASSERT_TRUE(s.data->ShelfParentisActive);
    EXPECT_EQ(wallet(), 150);
    for (Shelf* slot : s.slots) EXPECT_TRUE(slot->gameObject().activeSelf());
    EXPECT_FALSE(s.priceText->gameObject().activeSelf());
    EXPECT_EQ(s.capacityText->text, "0/3");
    EXPECT_EQ(s.group->areaSprite->transform().localScale(), Vec3(0.5f));
    // Opening a group also enters it in the guide's list, and only once.
    ASSERT_EQ(guide->shelfParentlist.size(), 1u);
    EXPECT_EQ(guide->shelfParentlist[0].get(), s.group);
}

// Prices of A, B and C over the three visits: 50, 50, 50 at the start; 49, 100, 100 after the coin
// into A; 150, 99, 150 after the coin into B; 149, 99, 150 after the return to A.
TEST_F(ShelvesTest, FirstCoinIntoEachGroupRaisesEveryOtherLockedGroup) {
    // The player starts away from the groups, so the first frame sets the prices without taking a
    // coin.
    MakePlayer(Vec3(20, 0, 0), 1000);
    ShelfGroup a = MakeShelfGroup("A", Vec3(0, 0, 0), 3, false);
    ShelfGroup b = MakeShelfGroup("B", Vec3(5, 0, 0), 3, false);
    ShelfGroup c = MakeShelfGroup("C", Vec3(10, 0, 0), 3, false);
    ShelfGroup open = MakeShelfGroup("Open", Vec3(-5, 0, 0), 3, true);
    Step();
    for (ShelfGroup* g : {&a, &b, &c}) EXPECT_EQ(g->data->ShelfParentOpeningMoney, 50);

    Place(Vec3(0, 0, 0));  // group A: first coin
    // Stopping in the very frame of the first payment is what allows an exact check of 49;
    // standing longer would pay more.
    StepUntil([&] { return a.data->ShelfParentOpeningMoney < 50; }, 50);
    EXPECT_EQ(economy.ShelfParentNewMoney, 100);
    EXPECT_EQ(a.data->ShelfParentOpeningMoney, 49);
    EXPECT_EQ(b.data->ShelfParentOpeningMoney, 100);
    EXPECT_EQ(c.data->ShelfParentOpeningMoney, 100);
    EXPECT_EQ(b.priceText->text, "100");
    EXPECT_EQ(open.data->ShelfParentOpeningMoney, 0) << "an unlocked group is left alone";

    Place(Vec3(5, 0, 0));  // group B
    StepUntil([&] { return b.data->ShelfParentOpeningMoney < 100; }, 50);
    EXPECT_EQ(economy.ShelfParentNewMoney, 150);
    // A owed 49 before this. The rise sets the price rather than adding to it, so A's earlier coin
    // no longer counts.
    EXPECT_EQ(a.data->ShelfParentOpeningMoney, 150) << "what was paid into A is overwritten";
    EXPECT_EQ(c.data->ShelfParentOpeningMoney, 150);

    Place(Vec3(0, 0, 0));  // back to A: a new visit, but no second escalation
    StepUntil([&] { return a.data->ShelfParentOpeningMoney < 150; }, 50);
    EXPECT_EQ(a.data->ShelfParentOpeningMoney, 149) << "a new visit starts with a single coin";
    EXPECT_EQ(economy.ShelfParentNewMoney, 150);
    // Each group triggers the rise once. A did so on its first visit, so this coin leaves B at the
    // 99 it still owed.
    EXPECT_EQ(b.data->ShelfParentOpeningMoney, 99);
}

// The groups repriced are every locked group of the running scenes, hidden ones that never woke
// and one made in the same frame included; a group whose part was removed is not among them.
TEST_F(ShelvesTest, FirstCoinRepricesHiddenAndNewGroupsButNotRemovedOnes) {
    MakePlayer(Vec3(20, 0, 0), 1000);
    ShelfGroup a = MakeShelfGroup("A", Vec3(0, 0, 0), 3, false);
    // The price is passed in because this group is hidden before its first frame and so never gets
    // the base price on its own.
    ShelfGroup hidden = MakeShelfGroup("Hidden", Vec3(5, 0, 0), 3, false, 50);
    hidden.group->gameObject().SetActive(false);
    ShelfGroup removed = MakeShelfGroup("Removed", Vec3(10, 0, 0), 3, false);
    Step();
    // The root is fetched before the part goes, since removed.group must not be used once it has
    // been destroyed.
    GameObject* removedRoot = &removed.group->gameObject();
    Destroy(removed.group);
    // This frame lets the removal take effect before the first coin is paid; the assertion below
    // confirms it.
    Step();
    ASSERT_EQ(removedRoot->GetComponent<ShelfParent>(), nullptr);
    // Made after the last full step, so the repricing can't rely on a list of groups gathered at
    // the start.
    ShelfGroup late = MakeShelfGroup("Late", Vec3(-5, 0, 0), 3, false, 50);
    Place(Vec3(0, 0, 0));
    StepUntil([&] { return a.data->ShelfParentOpeningMoney < 50; }, 50);
    EXPECT_EQ(economy.ShelfParentNewMoney, 100);
    EXPECT_EQ(hidden.data->ShelfParentOpeningMoney, 100);
    EXPECT_EQ(late.data->ShelfParentOpeningMoney, 100);
    // The data outlives the removed part and can still be read. It keeps the 50 it got in the
    // first frame, as no group is left to pass the rise on to it.
    EXPECT_EQ(removed.data->ShelfParentOpeningMoney, 50);
}

TEST_F(ShelvesTest, WalkingAcrossALockedGroupPaysNothing) {
    MakePlayer(Vec3(0, 0, 0), 100);
    ShelfGroup s = MakeShelfGroup("Shelf", Vec3(0, 0, 0), 3, false);
    // The joystick keeps the player in the Move state while Place undoes the movement, so the
    // player is walking and over the group at once.
    engine.input().FeedJoystick(Vec2(0, 1));
    // 60 frames is longer than the 50 within which a standing player pays the first coin in the
    // tests above, so the unchanged price comes from the walking and not from a short run.
    for (int i = 0; i < 60; ++i) {
        Place(Vec3(0, 0, 0));  // held in place while walking
        Step();
        ASSERT_EQ(player->playerMoveState, PlayerMoveState::Move);
    }
    EXPECT_EQ(s.data->ShelfParentOpeningMoney, 50);
    EXPECT_EQ(wallet(), 100);
}

TEST_F(ShelvesTest, ResetRelocksEveryGroupButTheFirst) {
    ShelfGroup first = MakeShelfGroup("First", Vec3(0, 0, 0), 3, true);
    first.group->firstShelf = true;
    ShelfGroup other = MakeShelfGroup("Other", Vec3(5, 0, 0), 3, true);
    other.data->isMoneyControll = true;
    // The shared price is raised to 200 to show that a reset goes back to the base price of 50,
    // not to the current one.
    economy.ShelfParentNewMoney = 200;
    Step();
    first.group->ResetShelfSO();
    other.group->ResetShelfSO();
    EXPECT_TRUE(first.data->ShelfParentisActive);
    EXPECT_FALSE(other.data->ShelfParentisActive);
    EXPECT_EQ(other.data->ShelfParentOpeningMoney, 50);
    EXPECT_FALSE(other.data->isMoneyControll);
}

// The detector reports the last listed pile and shelf area, also when both lie under the
// player inside a locked area.
TEST_F(ShelvesTest, DetectorReportsThePileAndTheShelfAreaUnderThePlayer) {
    // The player is above all three areas, which lie at heights 0.4, 0.2 and 0. With no money the
    // locked area can't be paid off, so it stays locked throughout.
    MakePlayer(Vec3(0, 1, 0), 0);
    ShelfGroup s = MakeShelfGroup("Shelf", Vec3(0, 0.4f, 0), 3, true);
    PlainArea locked = MakeArea("Locked", Vec3(0, 0.2f, 0), 100);
    StackArea* pile = MakePile("Pile", Vec3(0, 0, 0));
    Step();
    ASSERT_EQ(detector->currInteracts.size(), 3u);
    EXPECT_EQ(detector->shelfInteractionArea<ShelfInteractionArea>(), s.area);
    EXPECT_EQ(detector->stackArea<StackArea>(), pile);
    s.group->gameObject().SetActive(false);
    pile->gameObject().SetActive(false);
    // Hidden areas drop out on the next frame, and the current pile and shelf area become null
    // instead of keeping the last ones found.
    Step();
    ASSERT_EQ(detector->currInteracts.size(), 1u);
    EXPECT_EQ(detector->currInteracts[0].get(), locked.interaction);
    EXPECT_EQ(detector->currShelfInteractionArea.get(), nullptr);
    EXPECT_EQ(detector->currStackArea.get(), nullptr);
}

// No frame runs between adding the part and reading it, so these are the values a new painting
// starts with. The rainbow timer begins equal to its start value.
TEST_F(ShelvesTest, FreshPaintingHasEveryDefault) {
    GameObject* g = scene().CreateObject("Painting");
    const StackBox& b = *g->AddComponent<StackBox>();
    EXPECT_TRUE(b.pixelList.empty() && b.pixelGOList.empty() && b.rainbowPixelList.empty());
    EXPECT_EQ(b.canvasMoneyValue, 0);
    EXPECT_FLOAT_EQ(b.rainbowTimer, 0.5f);
    EXPECT_FLOAT_EQ(b.rainbowTimerStart, 0.5f);
    EXPECT_FALSE(b.isdestroyable);
    EXPECT_FALSE(b.isRainbowPixels);
    EXPECT_EQ(b.drawInkColor, Color(0, 0, 0, 0));
}

}  // namespace
}  // namespace easel::game::test
