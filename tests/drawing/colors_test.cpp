// Colour buttons and panels: what a colour costs, the bonus it sets, rainbow ink from a
// rewarded advert and its end with the panel, the panel controller's stored index, and the
// colour cycle of rainbow lines.
#include <gtest/gtest.h>

#include "drawing/ColorPanel.h"
#include "drawing/ColorPanelController.h"
#include "drawing/DrawColor.h"
#include "drawing/LineRainbowMixer.h"
#include "platform/data/Preferences.h"
#include "platform/render/LineRenderer.h"
#include "player/Player.h"
#include "shell/PlayerDataSO.h"
#include "shell/PreferenceKeys.h"
#include "shell/TutorialDataSO.h"
#include "tests/drawing/DrawingFixture.h"

namespace easel::game::test {
namespace {

// Drives the colour buttons, the panel controller and the rainbow line inside the studio of
// DrawingFixture. The button tests set the wallet, the purchase flags or the reward flag, call
// SelectColor directly, and read back the ink, the bonus, the coins and the button's own label,
// mark and lock. The purchase flags live in the fixture's tutorial object, so a test can set one
// before BuildPanel to begin with a colour already bought. The last two tests call Build alone, as
// they need no buttons.
const Color kBlack{0, 0, 0, 1}, kBlue{0, 0, 1, 1}, kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kRainbow{1, 1, 1, 1};

class Colours : public DrawingFixture {
protected:
    // The wallet is the number of coins at the start. Build ends with a step, so the player, the
    // panel and its buttons are all made before it and are present when the first frame runs.
    void BuildPanel(int wallet) {
        playerData = std::make_unique<PlayerDataSO>();
        playerData->playerCoin = wallet;
        GameObject* p = CreateGameObject("Player");
        player = p->AddComponent<Player>();
        player->playerDataSO = playerData.get();

        panel = CreateGameObject("Panel");
        panel->AddComponent<ColorPanel>();
        for (ColorType t : {ColorType::Black, ColorType::Red, ColorType::Blue, ColorType::Green, ColorType::Rainbow})
            buttons.push_back(MakeButton(t));
        Build();
        Step(20);  // the panel's delayed star restart
    }
    // The order in which the children are made matters: the helpers below read the text as child
    // 0, the selection mark as child 1 and the lock as child 2.
    DrawColor* MakeButton(ColorType t) {
        GameObject* b = CreateGameObject("Button" + std::to_string(static_cast<int>(t)), &panel->transform());
        CreateGameObject("Text", &b->transform())->AddComponent<UIText>();
        CreateGameObject("Selected", &b->transform())->SetActive(false);
        GameObject* cover = CreateGameObject("Lock", &b->transform());
        // Black and green start unlocked; red, blue and rainbow start behind their lock.
        cover->SetActive(t != ColorType::Black && t != ColorType::Green);
        CreateGameObject("Icon", &cover->transform());
        CreateGameObject("NoAdvert", &cover->transform());
        auto* c = b->AddComponent<DrawColor>();
        c->colorType = t;
        // Blue comes before red in this list, while the buttons are made with red before blue, so
        // an index into one does not fit the other.
        c->colors = {kBlack, kBlue, kRed, kGreen, kRainbow};
        c->tutorialDataSO = &tutorial;
        return c;
    }
    // The positions follow the order of the loop in BuildPanel, and whatever is not one of the
    // first four falls through to rainbow at 4. A change to that loop has to be repeated here.
    DrawColor& Button(ColorType t) { return *buttons[t == ColorType::Black ? 0 : t == ColorType::Red ? 1 : t == ColorType::Blue ? 2 : t == ColorType::Green ? 3 : 4]; }
    std::string TextOf(ColorType t) { return Button(t).transform().GetChild(0)->gameObject().GetComponent<UIText>()->text; }
    bool Selected(ColorType t) { return Button(t).transform().GetChild(1)->gameObject().activeSelf(); }
    bool Locked(ColorType t) { return Button(t).transform().GetChild(2)->gameObject().activeSelf(); }

    std::unique_ptr<PlayerDataSO> playerData;
    TutorialDataSO tutorial;
    Player* player = nullptr;
    GameObject* panel = nullptr;
    std::vector<DrawColor*> buttons;
};

TEST_F(Colours, LockedColourIsBoughtOnceWithExactlyItsPrice) {
    BuildPanel(299);
    // The prices on the labels are the 300 and 150 that DrawingFixture puts into the economy; the
    // 40 and 20 in the bonus labels come from there too.
    EXPECT_EQ(TextOf(ColorType::Blue), "300$");
    EXPECT_EQ(TextOf(ColorType::Red), "150$");
    EXPECT_EQ(drawLine->inkColor, kBlack);
    EXPECT_TRUE(Selected(ColorType::Black));

    Button(ColorType::Blue).SelectColor();  // one coin short: nothing
    EXPECT_EQ(playerData->playerCoin, 299);
    EXPECT_EQ(drawLine->inkColor, kBlack);
    EXPECT_TRUE(Locked(ColorType::Blue));

    // The wallet now holds exactly the price, so buying has to work at equality and leave 0.
    playerData->playerCoin = 300;
    Button(ColorType::Blue).SelectColor();
    EXPECT_EQ(playerData->playerCoin, 0);
    EXPECT_TRUE(tutorial.blue);
    EXPECT_EQ(TextOf(ColorType::Blue), "Bonus 40%");
    EXPECT_FALSE(Locked(ColorType::Blue));
    EXPECT_EQ(drawLine->inkColor, kBlue);
    EXPECT_EQ(meter->bonusState, BonusState::ColorBonusBlue);
    EXPECT_TRUE(Selected(ColorType::Blue));
    EXPECT_FALSE(Selected(ColorType::Black));

    // Bought for good: selecting it again costs nothing; green keeps the blue bonus.
    playerData->playerCoin = 5;
    Button(ColorType::Black).SelectColor();
    EXPECT_EQ(meter->bonusState, BonusState::NoBonus);
    Button(ColorType::Blue).SelectColor();
    EXPECT_EQ(playerData->playerCoin, 5);
    Button(ColorType::Green).SelectColor();
    EXPECT_EQ(drawLine->inkColor, kGreen);
    EXPECT_EQ(meter->bonusState, BonusState::ColorBonusBlue);
}

TEST_F(Colours, BoughtColourShowsItsBonusAfterARestart) {
    // The flag has to be set before BuildPanel, whose steps start the buttons. With an empty
    // wallet, the open lock cannot come from a purchase made in this test.
    tutorial.red = true;
    BuildPanel(0);
    EXPECT_EQ(TextOf(ColorType::Red), "Bonus 20%");
    EXPECT_FALSE(Locked(ColorType::Red));
    Button(ColorType::Red).SelectColor();
    EXPECT_EQ(drawLine->inkColor, kRed);
    EXPECT_EQ(meter->bonusState, BonusState::ColorBonusRed);
}

TEST_F(Colours, RewardTurnsOnRainbowInkUntilThePanelHides) {
    BuildPanel(1000);
    // Without an advert ready the rainbow button does nothing.
    Button(ColorType::Rainbow).SelectColor();
    EXPECT_FALSE(drawLine->rainbowActive);
    EXPECT_TRUE(Locked(ColorType::Rainbow));

    // The reward arrives while red is selected: rainbow wins at the next fixed step.
    Button(ColorType::Red).SelectColor();
    // The flag is set by hand in place of a watched advert. Nothing changes until the step below
    // picks it up.
    Button(ColorType::Rainbow).isRainbowAds = true;
    Step();
    EXPECT_TRUE(drawLine->rainbowActive);
    EXPECT_EQ(drawLine->inkColor, kRainbow);
    EXPECT_EQ(meter->bonusState, BonusState::RainbowBonus);
    EXPECT_EQ(TextOf(ColorType::Rainbow), "Bonus 100%");
    EXPECT_FALSE(Locked(ColorType::Rainbow));
    EXPECT_TRUE(Selected(ColorType::Rainbow));
    EXPECT_FALSE(Selected(ColorType::Red));
    // While rainbow ink is on, other colours ignore taps.
    Button(ColorType::Black).SelectColor();
    EXPECT_EQ(drawLine->inkColor, kRainbow);

    // Hiding the panel ends it: black ink, no bonus, rainbow locked again.
    panel->SetActive(false);
    // There is no step between hiding the panel and these checks, so the reset has to happen
    // within SetActive itself.
    EXPECT_FALSE(drawLine->rainbowActive);
    EXPECT_EQ(drawLine->inkColor, kBlack);
    EXPECT_EQ(meter->bonusState, BonusState::NoBonus);
    EXPECT_TRUE(Locked(ColorType::Rainbow));
    panel->SetActive(true);
    // Showing the panel again does not bring the reward back: with no advert ready, the tap does
    // nothing, as at the start.
    Button(ColorType::Rainbow).SelectColor();
    EXPECT_FALSE(drawLine->rainbowActive);
}

TEST_F(Colours, PanelControllerMovesTheStoredIndexOn) {
    Build();
    GameObject* holder = CreateGameObject("Controller");
    std::vector<GameObject*> panels;
    for (int i = 0; i < 4; ++i) {
        panels.push_back(CreateGameObject("Panel" + std::to_string(i), &holder->transform()));
        panels.back()->SetActive(i == 0);
    }
    auto* controller = holder->AddComponent<ColorPanelController>();
    for (GameObject* p : panels) controller->colorPanels.emplace_back(p);
    Step();
    Preferences& prefs = Services::preferences();
    // The fallback of -1 tells a stored 0 from a missing key, so this shows that the controller
    // wrote the first index itself.
    EXPECT_EQ(prefs.GetInt(prefkeys::kColorListNumber, -1), 0);

    // Changing the key behind the controller's back shows that StartColorControll reads the stored
    // index and shows that panel in place of the current one.
    prefs.SetInt(prefkeys::kColorListNumber, 1);
    controller->StartColorControll();
    EXPECT_FALSE(panels[0]->activeSelf());
    EXPECT_TRUE(panels[1]->activeSelf());

    controller->ColorPanelChange();
    EXPECT_EQ(prefs.GetInt(prefkeys::kColorListNumber), 2);
    EXPECT_FALSE(panels[1]->activeSelf());
    EXPECT_TRUE(panels[2]->activeSelf());

    // Past the last panel nothing moves.
    prefs.SetInt(prefkeys::kColorListNumber, 3);
    controller->ColorPanelChange();
    EXPECT_EQ(prefs.GetInt(prefkeys::kColorListNumber), 3);
}

TEST_F(Colours, RainbowLineKeepsItsColourForHalfASecondThenCycles) {
    Build();
    GameObject* line = CreateGameObject("Line");
    auto* renderer = line->AddComponent<LineRenderer>();
    renderer->SetColor(Color{0.5f, 0.5f, 0.5f, 1});
    line->AddComponent<LineRainbowMixer>();
    // This yellow is not the pure {1, 1, 0} that the fixture's painting has in its rainbow
    // colours, so the two cannot be swapped.
    const Color yellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
    // Red stands at both ends to show that the cycle starts over after four colours.
    const std::vector<Color> expected{kRed, Color{0, 0, 1, 1}, yellow, kGreen, kRed};
    // At 0.02 s a step, 24 steps are 0.48 s, just short of the first change, so the line must
    // still be grey.
    Step(24);
    EXPECT_EQ(renderer->colorGradient.Evaluate(0), (Color{0.5f, 0.5f, 0.5f, 1}));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Two more steps make 0.52 s, just past the first change. Each later wait of 25 steps is
        // 0.5 s, so the checks fall at 0.52, 1.02, 1.52 s and so on, always 0.02 s after a change
        // and clear of its edge.
        Step(i == 0 ? 2 : 25);
        EXPECT_EQ(renderer->colorGradient.Evaluate(0), expected[i]) << "change " << i;
    }
}

}  // namespace
}  // namespace easel::game::test
