// Artist areas: the price recorded at the first start, the locked and unlocked looks, the
// pay-down that sends the artist to its place and then painting, and the reset.
#include <gtest/gtest.h>

#include "products/ArtistAreaParent.h"
#include "products/ArtistInteractionArea.h"
#include "shell/ArtistAreaParentSO.h"
#include "tests/products/ProductsFixture.h"

namespace easel::game::test {
namespace {

// Builds a locked artist area in code, has a player pay its price down by standing on it, and
// checks what opening, leaving and resetting change. The area, its artist and its pile are wired
// together by hand around one data record, which holds the price left and the open flag that the
// tests watch while stepping. The first step records the full price, so it has to come before any
// payment.
class ArtistAreaTest : public ProductsFixture {
protected:
    // An artist area at the origin whose interaction area (child 2) covers 3 x 3, with its
    // artist waiting at the side, 0.2 from its place (no navigation: it settles where it is).
    void MakeArtistArea(int price) {
        data.name = "ArtistArea";
        data.ArtistAreaParentOpeningMoney = price;
        GameObject* root = scene().CreateObject("ArtistArea");
        // Creation order sets the child index: sprite 0, label 1, interaction zone 2. A child
        // added before the zone would shift it.
        GameObject* sprite = scene().CreateObject("Sprite", &root->transform());
        GameObject* label = scene().CreateObject("Price", &root->transform());
        GameObject* zone = scene().CreateObject("Interaction", &root->transform());
        zone->AddComponent<BoxCollider>()->SetSize(Vec3(3, 0.1f, 3));
        interaction = zone->AddComponent<ArtistInteractionArea>();
        money = scene().CreateObject("MoneyIcon", &root->transform());
        ground = scene().CreateObject("Ground", &root->transform());
        take = scene().CreateObject("TakeMark", &root->transform());
        pile = MakePile("Pile", Vec3(1, 0, -1));
        artist = MakeArtist(pile, {MakePainting("A"), MakePainting("B")});
        // MakeArtist hands the artist over with this flag set; it is cleared so that only the
        // area's opening can send the artist off.
        artist->artistMove = false;
        area = root->AddComponent<ArtistAreaParent>();
        area->artistAreaParentSO = &data;
        area->artist = artist;
        area->areaSprite = sprite;
        area->lockedMoneyText = label->AddComponent<WorldText>();
        area->moneySprite = money;
        area->groundSprite = ground;
        area->takeSprite = take;
        area->artist_stackArea = pile;
        area->currMoneyDecreaseTime = 0.1f;
        area->initialMoneyDecreaseTime = 0.1f;
    }

    ArtistAreaParentSO data;
    ArtistAreaParent* area = nullptr;
    ArtistInteractionArea* interaction = nullptr;
    StackArea* pile = nullptr;
    Artist* artist = nullptr;
    GameObject *money = nullptr, *ground = nullptr, *take = nullptr;
};

TEST_F(ArtistAreaTest, PayingTheAreaDownSendsItsArtistToPaint) {
    // The player starts at the origin, inside the zone that reaches 1.5 to each side, so paying
    // begins without a walk.
    MakePlayer(Vec3(0, 0, 0), 100);
    MakeArtistArea(40);
    GameObject* arrow = scene().CreateObject("Arrow");
    interaction->artistAreaArrow = arrow;
    Step();
    EXPECT_EQ(data.StartMoney, 40) << "the full price is recorded at the first start";
    EXPECT_TRUE(data.MoneySync);
    EXPECT_EQ(area->lockedMoneyText->text, "40");
    EXPECT_TRUE(money->activeSelf());
    EXPECT_FALSE(ground->activeSelf());
    EXPECT_FALSE(take->activeSelf());
    EXPECT_FALSE(artist->artistMove);
    Step();
    EXPECT_EQ(interaction->artistAreaArrow.get(), nullptr) << "entering removes the guide's arrow";

    StepUntil([&] { return data.ArtistAreaParentisActive; }, 400);
    // The wait above also ends at its cap of 400 steps, so the opening itself is asserted before
    // its effects: 100 - 40 leaves 60.
    ASSERT_TRUE(data.ArtistAreaParentisActive);
    EXPECT_EQ(wallet(), 60);
    EXPECT_TRUE(artist->artistMove);
    EXPECT_FALSE(area->lockedMoneyText->gameObject().activeSelf());
    EXPECT_FALSE(money->activeSelf());
    EXPECT_TRUE(ground->activeSelf());
    EXPECT_TRUE(take->activeSelf());
    EXPECT_EQ(area->areaSprite->transform().localScale(), Vec3(0.5f));
    UntilPainting(artist);
    EXPECT_EQ(data.StartMoney, 40);
}

TEST_F(ArtistAreaTest, LeavingStartsANewVisitAndTheResetRelocksAtTheRecordedPrice) {
    MakePlayer(Vec3(0, 0, 0), 1000);
    MakeArtistArea(150);
    // Waits until the visit has moved on from its start, with the price of 150 not yet paid off,
    // so that leaving has a count to clear.
    StepUntil([&] { return area->coinNumber == 6; }, 400);
    Place(Vec3(20, 0, 0));
    // The move is noticed at a fixed step, so one frame has to run before the count is read.
    Step();
    EXPECT_EQ(area->coinNumber, 0);
    Place(Vec3(0, 0, 0));
    // Read before any step of the new visit, so the first drop in price is measured alone: one
    // coin takes exactly 1.
    const int before = data.ArtistAreaParentOpeningMoney;
    StepUntil([&] { return data.ArtistAreaParentOpeningMoney != before; }, 50);
    EXPECT_EQ(before - data.ArtistAreaParentOpeningMoney, 1) << "a new visit starts with single coins";
    StepUntil([&] { return data.ArtistAreaParentisActive; }, 800);
    ASSERT_TRUE(data.ArtistAreaParentisActive);
    area->ResetArtistParentSO();
    EXPECT_FALSE(data.ArtistAreaParentisActive);
    EXPECT_FALSE(data.MoneySync);
    // The price left had been paid down by now, so 150 can return only from the amount recorded at
    // the first start.
    EXPECT_EQ(data.ArtistAreaParentOpeningMoney, 150);
}

}  // namespace
}  // namespace easel::game::test
