// Artists and their pickup piles, through the real loop: the painting cycle's timing, the
// colour set chosen from the ink flags, the no-repeat rule for templates, resting at a full
// pile and restarting, the pile's geometry, and a painting taken while still in the air.
#include <gtest/gtest.h>

#include <ostream>

#include <set>
#include <string>

#include "tests/products/ProductsFixture.h"

namespace easel::game::test {
namespace {

class ArtistTest : public ProductsFixture {
protected:
    // Paintings in the scene (copies; the templates are kept out of it).
    std::vector<StackBox*> Paintings() { return FindObjectsOfType<StackBox>(); }
    void Advance(float seconds) { Step(Frames(seconds)); }
};

TEST_F(ArtistTest, CycleMakesAPaintingAtTheEaselThenPutsItOnThePile) {
    StackArea* pile = MakePile("Pile", Vec3(10, 0, 12));
    Artist* artist = MakeArtist(pile, {MakePainting("A"), MakePainting("B")});
    UntilPainting(artist);
    EXPECT_EQ(artist->artistInteractionState, ArtistInteractionState::Paint);
    EXPECT_FALSE(artist->artistMove);
    Advance(3.9f);
    EXPECT_TRUE(Paintings().empty());
    Advance(0.2f);  // 4.1 s
    ASSERT_EQ(Paintings().size(), 1u);
    GameObject& painting = Paintings()[0]->gameObject();
    EXPECT_LT(math::GroundDistance(painting.transform().position(), artist->drawingPos->transform().position()), 1e-4f);
    EXPECT_EQ(pile->count(), 0);
    Advance(3.8f);  // 7.9 s: still on the easel
    EXPECT_EQ(pile->count(), 0);
    Advance(0.2f);  // 8.1 s: in the air, already the pile's
    ASSERT_EQ(pile->count(), 1);
    EXPECT_EQ(pile->stackAreaObjs[0].get(), &painting);
    EXPECT_EQ(artist->paintingsStarted(), 1);
    Advance(0.4f);  // 8.5 s: landed at 8.3, the next cycle began 0.1 s later
    EXPECT_LT(glm::length(painting.transform().position() - Vec3(10, 0, 12)), 1e-4f);
    EXPECT_NEAR(pile->stackPos->transform().position().y, StackArea::kLayerHeight, 1e-5f);
    EXPECT_EQ(artist->paintingsStarted(), 2);
}

TEST_F(ArtistTest, FullPileRestsTheArtistAndATakeRestartsIt) {
    StackArea* pile = MakePile("Pile", Vec3(10, 0, 12));
    Artist* artist = MakeArtist(pile, {MakePainting("A"), MakePainting("B")});
    UntilPainting(artist);
    Advance(8.5f);
    EXPECT_FALSE(sleep->activeSelf());
    Advance(8.4f);  // second painting on the pile
    ASSERT_EQ(pile->count(), 2);
    EXPECT_EQ(artist->artistInteractionState, ArtistInteractionState::NoInteraction);
    EXPECT_TRUE(sleep->activeSelf());
    Advance(20);
    EXPECT_EQ(pile->count(), 2) << "a pile never exceeds two";
    EXPECT_EQ(artist->paintingsStarted(), 2);
    EXPECT_EQ(Paintings().size(), 2u);

    pile->TakeTop();
    Advance(0.12f);
    EXPECT_EQ(artist->paintingsStarted(), 3) << "a free place restarts painting within 0.1 s";
    EXPECT_EQ(artist->artistInteractionState, ArtistInteractionState::Paint);
    EXPECT_FALSE(sleep->activeSelf());
    Advance(3.8f);
    EXPECT_EQ(Paintings().size(), 2u);
    Advance(0.2f);
    EXPECT_EQ(Paintings().size(), 3u) << "the new painting appears 4 s after the restart";
}

TEST_F(ArtistTest, PileLandingPointRisesWithEachPaintingAndSinksWithEachTake) {
    StackArea* pile = MakePile("Pile", Vec3(0, 0.5f, 0));
    TemplateRef tpl = MakePainting("A");
    GameObject* first = PutOnPile(pile, tpl);
    PutOnPile(pile, tpl);
    const float firstY = first->transform().position().y;
    EXPECT_NEAR(pile->stackPos->transform().position().y, firstY + 0.24f, 1e-5f);
    pile->TakeTop();
    pile->TakeTop();
    EXPECT_NEAR(pile->stackPos->transform().position().y, firstY, 1e-5f);
    EXPECT_EQ(pile->TakeTop(), nullptr);
    EXPECT_NEAR(pile->stackPos->transform().position().y, firstY, 1e-5f) << "an empty pile gives nothing and stays";
}

// A painting taken while it jumps to the pile lands at once first: the landing point ends
// where it started and the artist's next cycle is still scheduled.
TEST_F(ArtistTest, PaintingTakenInTheAirKeepsThePileAndTheCycleRight) {
    StackArea* pile = MakePile("Pile", Vec3(10, 0, 12));
    Artist* artist = MakeArtist(pile, {MakePainting("A"), MakePainting("B")});
    UntilPainting(artist);
    Advance(8.1f);
    ASSERT_EQ(pile->count(), 1);
    GameObject* taken = pile->TakeTop();
    ASSERT_NE(taken, nullptr);
    EXPECT_NEAR(pile->stackPos->transform().position().y, 0, 1e-5f);
    taken->transform().SetPosition(Vec3(0, 3, 0));  // carried away
    Advance(0.5f);
    EXPECT_NEAR(pile->stackPos->transform().position().y, 0, 1e-5f);
    EXPECT_EQ(artist->paintingsStarted(), 2);
}

struct InkCase {
    const char* name;
    bool red, blue;
    std::set<std::string> sets;  // the sets the artist's paintings may come from
    Color spray;
};
// Test listings show the case by its name, not as the bytes of the struct.
void PrintTo(const InkCase& c, std::ostream* os) { *os << c.name; }

class ArtistInk : public ArtistTest, public ::testing::WithParamInterface<InkCase> {};

TEST_P(ArtistInk, ColourSetFollowsTheInkFlags) {
    const InkCase& c = GetParam();
    flags.red = c.red;
    flags.blue = c.blue;
    StackArea* pile = MakePile("Pile", Vec3(10, 0, 12));
    Artist* artist = MakeArtist(pile, {MakePainting("black0"), MakePainting("black1")},
                                {MakePainting("red0"), MakePainting("red1")},
                                {MakePainting("blue0"), MakePainting("blue1")}, true);
    artist->ref_Drawing = artist->ref_Drawing_black;  // the set in use before (for "keep")
    UntilPainting(artist);
    std::set<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        Advance(8.45f);
        if (GameObject* p = pile->TakeTop()) {
            seen.insert(p->name.substr(0, p->name.size() - 1));
            Destroy(p);
        }
    }
    EXPECT_EQ(seen, c.sets);
    if (c.spray.a > 0) {
        EXPECT_EQ(sprayEffect->startColor, c.spray);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArtistInk,
    ::testing::Values(InkCase{"NoInk", false, false, {"black"}, Color(0, 0, 0, 1)},
                      InkCase{"Red", true, false, {"red"}, Color(1, 0, 0, 1)},
                      InkCase{"RedAndBlue", true, true, {"red", "blue"}, Color(0, 0, 0, 0)},
                      InkCase{"BlueAloneKeepsTheLastSet", false, true, {"black"}, Color(0, 0, 0, 0)}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(ArtistInkSet, RedAndBlueSplitEvenlyByTheRoll) {
    EXPECT_EQ(Artist::ChooseInkSet(true, true, 0), Artist::InkSet::Red);
    EXPECT_EQ(Artist::ChooseInkSet(true, true, 1), Artist::InkSet::Blue);
}

TEST(ArtistTemplates, NoIndexTwiceInARowAndTheFirstNeverZero) {
    Random random(7);
    for (int n : {2, 3, 5}) {
        int previous = 0;  // rndmNumber's start
        std::set<int> used;
        for (int i = 0; i < 200; ++i) {
            const int r = Artist::NextTemplateIndex(previous, random.Range(0, n), n);
            ASSERT_GE(r, 0);
            ASSERT_LT(r, n);
            ASSERT_NE(r, previous) << "n " << n << ", painting " << i;
            used.insert(r);
            previous = r;
        }
        EXPECT_EQ(static_cast<int>(used.size()), n) << "every template gets used";
    }
    // The first painting of a 3-template set: index 1 or 2, whatever the roll.
    for (int r = 0; r < 3; ++r) EXPECT_NE(Artist::NextTemplateIndex(0, r, 3), 0);
}

TEST_F(ArtistTest, SetOfOneTemplatePaintsThatTemplate) {
    EXPECT_EQ(Artist::NextTemplateIndex(0, 0, 1), 0);
    StackArea* pile = MakePile("Pile", Vec3(10, 0, 12));
    Artist* artist = MakeArtist(pile, {MakePainting("Only")});
    UntilPainting(artist);
    Advance(8.45f);
    Advance(8.45f);
    ASSERT_EQ(pile->count(), 2);
    for (const auto& p : pile->stackAreaObjs) EXPECT_EQ(p->name, "Only");
}

}  // namespace
}  // namespace easel::game::test
