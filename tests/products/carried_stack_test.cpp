// The player's carried stack through the real loop: the take at its charging interval with
// the bar, the capacity, stepping off a pile, drops onto unlocked, locked and full shelf
// groups, the stack's layout and the carrying state.
#include <gtest/gtest.h>

#include "platform/render/SoundPlayer.h"
#include "platform/ui/UIRect.h"
#include "products/PlayerStackFeedback.h"
#include "services/AdsManager.h"
#include "tests/products/ProductsFixture.h"
#include "tests/support/GameSounds.h"

namespace easel::game::test {
namespace {

class CarriedStackTest : public ProductsFixture {
protected:
    // A carrier standing on a pile of `paintings` at the origin.
    StackArea* PileUnderPlayer(int paintings) {
        StackArea* pile = MakePile("Pile", Vec3(0, 0, 0));
        TemplateRef tpl = MakePainting("Painting");
        for (int i = 0; i < paintings; ++i) PutOnPile(pile, tpl);
        MakeCarrier(Vec3(0, 0, 0));
        return pile;
    }
};

TEST_F(CarriedStackTest, TakesOnePerChargingIntervalWhileTheBarFills) {
    StackArea* pile = PileUnderPlayer(2);
    // A shelf the guide keeps hidden until the first take.
    GameObject* hiddenShelf = scene().CreateObject("HiddenShelf");
    guide->shelfList = {hiddenShelf};
    guide->ShelfObj(false);
    Step();  // the detector finds the pile; stackInterval comes from the economy
    ASSERT_FLOAT_EQ(stack->stackInterval, 0.2f);
    ASSERT_FALSE(hiddenShelf->activeSelf());
    float lastFill = -1;
    int frame = 1;
    std::vector<int> takes;
    while (frame < 40) {
        Step();
        ++frame;
        if (stack->carriedCount() > static_cast<int>(takes.size())) {
            takes.push_back(frame);
            EXPECT_FLOAT_EQ(loadBar->fillAmount, 0) << "a take empties the bar";
        } else if (pile->count() > 0) {
            EXPECT_GT(loadBar->fillAmount, lastFill) << "frame " << frame;
        }
        lastFill = loadBar->fillAmount;
    }
    ASSERT_EQ(takes.size(), 2u);
    EXPECT_EQ(takes[1] - takes[0], 10) << "0.2 s apart at 0.02 s a frame";
    EXPECT_LE(takes[0], 11);
    EXPECT_EQ(pile->count(), 0);
    EXPECT_EQ(player->playerInteractionState, PlayerInteractionState::Carrying);
    EXPECT_FLOAT_EQ(loadBar->fillAmount, 0) << "an empty pile reads 0";
    EXPECT_EQ(haptics->count(HapticPulse::Medium), 2);
    EXPECT_TRUE(hiddenShelf->activeSelf()) << "the first take reveals the shelves";
    EXPECT_TRUE(flags.shelfsisActive);
}

TEST_F(CarriedStackTest, StackLaysPaintingsOutByTheirThickness) {
    PileUnderPlayer(3);
    Step(60);
    ASSERT_EQ(stack->carriedCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const Transform& t = stack->stackedBoxes[static_cast<std::size_t>(i)]->transform();
        EXPECT_EQ(t.parent(), &stack->stackParent->transform());
        EXPECT_NEAR(t.localPosition().y, 0.1f * static_cast<float>(i + 1), 1e-5f);
        EXPECT_NEAR(t.localPosition().x, 0, 1e-5f);
        EXPECT_NEAR(t.localEulerAngles().x, 90, 1e-3f);
    }
}

TEST_F(CarriedStackTest, AtCapacityNothingIsTakenTheBarFreezesAndNothingIsDropped) {
    StackArea* pile = PileUnderPlayer(5);
    ShelfGroup shelf = MakeShelfGroup("Shelf", Vec3(0, -0.3f, 0), 3, true);  // under the pile
    // Fill the stack to capacity 3 while the shelf group is full, then free its slots.
    for (Shelf* s : shelf.slots) s->isEmpty = false;
    Step(80);
    ASSERT_EQ(stack->carriedCount(), 3);
    const float fill = loadBar->fillAmount;
    const float dropTime = stack->dropAreaStayTime;
    for (Shelf* s : shelf.slots) s->isEmpty = true;
    Step(50);
    EXPECT_EQ(stack->carriedCount(), 3);
    EXPECT_EQ(pile->count(), 2);
    EXPECT_FLOAT_EQ(loadBar->fillAmount, fill);
    EXPECT_FLOAT_EQ(stack->dropAreaStayTime, dropTime) << "no time is counted";
    for (Shelf* s : shelf.slots) EXPECT_TRUE(s->isEmpty) << "the full stack blocks the drop too";
    // A capacity upgrade lets the take go on at once.
    for (Shelf* s : shelf.slots) s->isEmpty = false;
    playerData->playerLevelNumber = 1;
    Step(15);
    EXPECT_EQ(stack->carriedCount(), 4);
}

TEST_F(CarriedStackTest, SteppingOffThePileStartsTheIntervalAgain) {
    PileUnderPlayer(1);
    Step(8);  // 0.14 s of a 0.2 s interval
    ASSERT_GT(stack->takeAreaStayTime, 0.1f);
    Place(Vec3(20, 0, 0));
    Step(2);
    EXPECT_FLOAT_EQ(stack->takeAreaStayTime, 0);
    EXPECT_FLOAT_EQ(loadBar->fillAmount, 0);
    Place(Vec3(0, 0, 0));
    Step(9);
    EXPECT_EQ(stack->carriedCount(), 0) << "the time before stepping off does not count";
    Step(3);
    EXPECT_EQ(stack->carriedCount(), 1);
}

TEST_F(CarriedStackTest, DropsFillSlotsInOrderAndLeaveNoStackBox) {
    PileUnderPlayer(3);
    ShelfGroup shelf = MakeShelfGroup("Shelf", Vec3(10, 0, 0), 3, true);
    GameObject* arrow = scene().CreateObject("Arrow");
    shelf.area->shelfAreaArrow = arrow;
    Step(60);
    ASSERT_EQ(stack->carriedCount(), 3);
    Place(Vec3(10, 0, 0));
    std::vector<GameObject*> carried;
    for (const auto& b : stack->stackedBoxes) carried.push_back(&b->gameObject());
    for (int n = 1; n <= 3; ++n) {
        StepUntil([&] { return stack->carriedCount() == 3 - n; }, 30);
        ASSERT_EQ(stack->carriedCount(), 3 - n);
        Shelf* slot = shelf.slots[static_cast<std::size_t>(n - 1)];
        EXPECT_FALSE(slot->isEmpty);
        EXPECT_EQ(slot->product.get(), carried[static_cast<std::size_t>(3 - n)]) << "the top painting goes first";
        Step(10);  // the hop ends: the group counts it
        EXPECT_EQ(shelf.capacityText->text, std::to_string(n) + "/3");
        EXPECT_EQ(slot->product->GetComponent<StackBox>(), nullptr);
        EXPECT_EQ(slot->product->transform().parent(), &slot->transform());
        EXPECT_FALSE(slot->allProducts[0]->GetComponent<MeshRenderer>()->enabled()) << "the placeholder is covered";
        EXPECT_LT(glm::length(slot->product->transform().position() - slot->allProducts[0]->transform().position()), 1e-4f);
    }
    EXPECT_EQ(player->playerInteractionState, PlayerInteractionState::NoInteraction);
    EXPECT_FALSE(shelf.warning->activeSelf());
    Step();
    EXPECT_EQ(shelf.area->shelfAreaArrow.get(), nullptr) << "the first drop removes the guide's arrow";
}

// Where a pile and a shelf group overlap, a painting can be put down while its jump onto the
// back is still under way: it lands on its slot, not at the carry anchor's spot under the slot.
TEST_F(CarriedStackTest, PaintingDroppedMidJumpEndsOnItsSlot) {
    PileUnderPlayer(1);
    ShelfGroup shelf = MakeShelfGroup("Shelf", Vec3(0, -0.3f, 0), 3, true);
    StepUntil([&] { return stack->carriedCount() == 1; }, 40);
    ASSERT_EQ(stack->carriedCount(), 1);
    StepUntil([&] { return stack->carriedCount() == 0; }, 20);
    ASSERT_FALSE(shelf.slots[0]->isEmpty);
    Step(30);  // past the end of the 0.33 s jump onto the back
    const GameObject* painting = shelf.slots[0]->product.get();
    ASSERT_NE(painting, nullptr);
    EXPECT_EQ(painting->transform().parent(), &shelf.slots[0]->transform());
    EXPECT_LT(glm::length(painting->transform().position() - shelf.slots[0]->allProducts[0]->transform().position()), 1e-4f);
    EXPECT_EQ(shelf.capacityText->text, "1/3");
}

TEST_F(CarriedStackTest, LockedGroupTakesNothingAndFullGroupKeepsThePaintings) {
    PileUnderPlayer(2);
    ShelfGroup locked = MakeShelfGroup("Locked", Vec3(10, 0, 0), 3, false, 80);
    ShelfGroup full = MakeShelfGroup("Full", Vec3(-10, 0, 0), 1, true);
    full.slots[0]->isEmpty = false;
    Step(40);
    ASSERT_EQ(stack->carriedCount(), 2);
    Place(Vec3(10, 0, 0));
    for (int i = 0; i < 40; ++i) {
        Step();
        ASSERT_FLOAT_EQ(stack->dropAreaStayTime, 0);
    }
    EXPECT_EQ(stack->carriedCount(), 2);
    for (Shelf* s : locked.slots) EXPECT_TRUE(s->isEmpty);
    Place(Vec3(-10, 0, 0));
    int resets = 0;
    float last = 0;
    for (int i = 0; i < 40; ++i) {
        Step();
        if (stack->dropAreaStayTime < last) ++resets;
        last = stack->dropAreaStayTime;
    }
    EXPECT_EQ(stack->carriedCount(), 2);
    EXPECT_GE(resets, 4) << "every attempt starts the drop interval again";
    EXPECT_EQ(player->playerInteractionState, PlayerInteractionState::Carrying);
}

// What the player sees and hears of the stack: the bar shows only while a take is charging,
// the full sign only while a full stack stands on a pile with paintings, and every take and
// drop has its sound.
TEST_F(CarriedStackTest, FeedbackShowsChargingAndAFullStackAndSoundsEachMove) {
    GameSounds gameSounds;
    ASSERT_TRUE(gameSounds.loaded());
    StackArea* pile = PileUnderPlayer(4);
    ShelfGroup shelf = MakeShelfGroup("Shelf", Vec3(10, 0, 0), 3, true);
    GameObject* barFrame = scene().CreateObject("BarFrame");
    auto* feedback = player->gameObject().AddComponent<PlayerStackFeedback>();
    feedback->loadBar = barFrame->AddComponent<UIRect>();
    feedback->fullSign = scene().CreateObject("FullSign", &player->transform());
    Step(5);
    EXPECT_TRUE(barFrame->activeSelf()) << "charging";
    EXPECT_FALSE(feedback->fullSign->activeSelf());
    StepUntil([&] { return stack->full(); }, 100);
    Step();
    EXPECT_TRUE(feedback->fullSign->activeSelf()) << "full on a pile that still has paintings";
    EXPECT_FALSE(barFrame->activeSelf());
    EXPECT_EQ(pile->count(), 1);
    const SoundPlayer& sounds = SoundPlayer::Of(engine);
    EXPECT_EQ(sounds.PlayedCount("takePainting"), 3);
    Place(Vec3(10, 0, 0));
    StepUntil([&] { return stack->carriedCount() == 0; }, 100);
    Step();
    EXPECT_FALSE(feedback->fullSign->activeSelf());
    EXPECT_FALSE(barFrame->activeSelf());
    EXPECT_EQ(sounds.PlayedCount("dropPainting"), 3);
}

}  // namespace
}  // namespace easel::game::test
