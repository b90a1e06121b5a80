// The value meter: base value, bonus by colour, stars, the last pixel that does not count,
// and the bonus text's rounding.
#include <gtest/gtest.h>

#include "platform/render/SoundPlayer.h"
#include "tests/drawing/DrawingFixture.h"

namespace easel::game::test {
namespace {

class Meter : public DrawingFixture {
protected:
    // n meter steps with plenty of ink left.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            drawLine->remainedInk = drawLine->totalInk - 1;
            meter->UpdateMoneyPercent();
        }
    }
};

TEST_F(Meter, BaseValueClimbsToTheMinimumPriceInFiveHundredSteps) {
    struct Case {
        int moneyMin;
        int steps;
        float base;  // expected base value after the steps
        float tolerance;
    };
    // 250 / 500 = 0.5 sums exactly; 100 / 500 = 0.2 does not, so a 501st step is taken.
    const Case cases[] = {{250, 500, 250.0f, 0.0f}, {250, 520, 250.0f, 0.0f}, {100, 520, 100.2f, 0.01f}};
    Build(10000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moneyMin);
        economy->moneyMin = c.moneyMin;
        meter->ValueRestart();
        Steps(c.steps);
        EXPECT_NEAR(meter->canvas_Money_Value, c.base, c.tolerance);
        EXPECT_EQ(meter->totalMoney, static_cast<int>(meter->canvas_Money_Value));
    }
    economy->moneyMin = 100;
    meter->ValueRestart();
    Steps(500);
    EXPECT_LT(meter->canvas_Money_Value, 100.0f);
    EXPECT_EQ(meter->totalMoney, 99);
}

TEST_F(Meter, StarsLightAtSteps165And281And396) {
    Build(10000);
    meter->ValueRestart();
    meter->StarsValueRestart();
    int lit[3] = {0, 0, 0};
    for (int step = 1; step <= 500; ++step) {
        Steps(1);
        const bool flags[3] = {meter->starOneActivated, meter->starTwoActivated, meter->starThreeActivated};
        for (int s = 0; s < 3; ++s)
            if (flags[s] && !lit[s]) lit[s] = step;
    }
    EXPECT_EQ(lit[0], 165);
    EXPECT_EQ(lit[1], 281);
    EXPECT_EQ(lit[2], 396);
    EXPECT_EQ(SoundPlayer::Of(engine).PlayedCount("pop"), 3) << "each star lights with a sound";
    // A lit star turns yellow; a restart makes every star white again at scale 1.25.
    EXPECT_EQ(meter->stars[0]->GetComponent<UIImage>()->color, (Color{1, 235.0f / 255.0f, 4.0f / 255.0f, 1}));
    meter->StarsValueRestart();
    EXPECT_FALSE(meter->starOneActivated);
    EXPECT_EQ(meter->stars[2]->GetComponent<UIImage>()->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(meter->stars[2]->transform().localScale(), Vec3{1.25f});
}

TEST_F(Meter, FiveHundredUnitsOfInkMakeFourHundredNinetyNineSteps) {
    economy->moneyMin = 250;
    Build(500);
    drawLine->hitObj = &painting->transform().GetChild(0)->GetChild(0)->gameObject();
    drawLine->lastCreatedPixelPos = Vec3{-1.9f, 0.3f, 0};
    while (drawLine->remainedInk > 0) {
        const Vec3 from = drawLine->lastCreatedPixelPos;
        drawLine->CreatePixel(from + Vec3{0.1f, 0, 0});
        if (drawLine->lastCreatedPixelPos.x > 1.8f) drawLine->lastCreatedPixelPos = Vec3{-1.9f, from.y + 0.05f, 0};
    }
    EXPECT_EQ(painting->pixelGOList.size(), 500u);
    EXPECT_NEAR(meterFill->fillAmount, 1.0f - MoneyUIPanel::kFillStep, 1e-4f);
    EXPECT_FLOAT_EQ(meter->canvas_Money_Value, 249.5f);
    EXPECT_EQ(meter->totalMoney, 249);
}

TEST_F(Meter, BonusGrowsAtTheRateOfTheInkInUse) {
    economy->moneyMin = 500;  // one coin of base value per step
    Build(10000);
    struct Case {
        BonusState state;
        int steps;
        int total;          // base + bonus, whole coins
        bool bonusShown;    // the bonus text and its background
    };
    economy->BlackColorPercent = 0;
    const Case cases[] = {
        {BonusState::NoBonus, 5, 5, false},
        {BonusState::ColorBonusRed, 5, 6, true},     // 20 %: 0.2 per step
        {BonusState::ColorBonusBlue, 5, 7, true},    // 40 %
        {BonusState::RainbowBonus, 5, 10, true},     // 100 %
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        meter->ValueRestart();
        bonusText->text.clear();
        meter->bonusState = c.state;
        Steps(c.steps);
        EXPECT_EQ(meter->totalMoney, c.total);
        EXPECT_EQ(bonusBg->activeSelf(), c.bonusShown);
        EXPECT_EQ(!bonusText->text.empty(), c.bonusShown);
    }
    // A change of colour changes the rate from the next step on; what was earned stays.
    meter->ValueRestart();
    meter->bonusState = BonusState::ColorBonusBlue;
    Steps(5);  // 2 coins of bonus
    meter->bonusState = BonusState::NoBonus;
    Steps(5);
    EXPECT_NEAR(meter->bonusMoney, 2.0f, 1e-4f);
    EXPECT_EQ(meter->totalMoney, 12);
}

TEST_F(Meter, BonusTextRoundsHalvesToEven) {
    struct Case {
        float bonus;
        const char* text;
    };
    const Case cases[] = {{2.345f, "2.34$"}, {2.355f, "2.36$"}, {2.5f, "2.5$"}, {0.2f, "0.2$"},
                          {3.0f, "3$"},     {0.0f, "0$"},     {12.004f, "12$"}, {0.125f, "0.12$"}};
    for (const Case& c : cases) EXPECT_EQ(MoneyUIPanel::BonusText(c.bonus), c.text) << c.bonus;
}

TEST_F(Meter, RestartClearsValuesButKeepsTheBonusRule) {
    Build(10000);
    meter->bonusState = BonusState::ColorBonusRed;
    Steps(10);
    meter->ValueRestart();
    EXPECT_EQ(meter->totalMoney, 0);
    EXPECT_FLOAT_EQ(meterFill->fillAmount, 0.0f);
    EXPECT_FALSE(bonusBg->activeSelf());
    EXPECT_EQ(meter->bonusState, BonusState::ColorBonusRed);
}

}  // namespace
}  // namespace easel::game::test
