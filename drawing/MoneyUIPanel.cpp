/*
 * Turns each painted pixel into progress on the meter, stars and money. UpdateMoneyPercent raises
 * the fill, lets StarsController light the stars it has passed, then adds to a capped base sum and
 * to a bonus that depends on the ink in use. The total is the sum of the two. Resetting is split
 * in two: ValueRestart clears fill and money, StarsValueRestart only the stars. If the fill stays
 * high after a star reset, the next counted pixel lights them again.
 */
#include "drawing/MoneyUIPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "drawing/DrawLine.h"
#include "platform/core/Engine.h"
#include "platform/core/TweenShortcuts.h"
#include "platform/data/Fields.h"
#include "platform/render/SoundPlayer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"

namespace easel::game {

static TypeRegistrar reg([] {
    DeclareEnum<BonusState>("BonusState", {{BonusState::NoBonus, "NoBonus"},
                                           {BonusState::ColorBonusRed, "ColorBonusRed"},
                                           {BonusState::ColorBonusBlue, "ColorBonusBlue"},
                                           {BonusState::RainbowBonus, "RainbowBonus"}});
    TypeRegistry::Register<MoneyUIPanel, Behaviour>("MoneyUIPanel");
    Fields<MoneyUIPanel>()
        .Field("fillImage", &MoneyUIPanel::fillImage)
        .Field("moneyText", &MoneyUIPanel::moneyText)
        .Field("bonusMoneyText", &MoneyUIPanel::bonusMoneyText)
        .Field("bonusMoneyBg", &MoneyUIPanel::bonusMoneyBg)
        .Field("stars", &MoneyUIPanel::stars);
    TypeRegistry::Operation<MoneyUIPanel>("ValueRestart", &MoneyUIPanel::ValueRestart);
    TypeRegistry::Operation<MoneyUIPanel>("StarsValueRestart", &MoneyUIPanel::StarsValueRestart);
});

void MoneyUIPanel::Awake() {
    // The first panel stays the shared one; a later copy removes its whole object.
    if (instance && instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    instance = this;
}

void MoneyUIPanel::OnDestroy() {
    // Only the shared panel clears the reference, so a copy being destroyed leaves it in place.
    if (instance.get() == this) instance.reset();
}

void MoneyUIPanel::Start() {
    drawLine = FindObjectOfType<DrawLine>(true);
    StarsValueRestart();
}

void MoneyUIPanel::UpdateMoneyPercent() {
    if (!drawLine) return;
    const int T = drawLine->totalInk;
    const int R = drawLine->remainedInk;
    // The pixel that spends the last unit of ink does not move the meter.
    if (T - R >= T) return;
    if (fillImage) fillImage->fillAmount = std::clamp(fillImage->fillAmount + kFillStep, 0.0f, 1.0f);
    StarsController();

    const LevelUpFeaturesDataSO* economy = LevelEconomy();
    const int moneyMin = economy ? economy->moneyMin : 0;
    const float v = static_cast<float>(moneyMin) / static_cast<float>(kStepsToMin);
    // Tested before adding, so rounding can carry the base slightly past moneyMin, by less than
    // one step. The bonus below goes on growing after the base has stopped.
    if (canvas_Money_Value < static_cast<float>(moneyMin)) canvas_Money_Value += v;
    auto percentOf = [&](int percent) { return v * static_cast<float>(percent) / 100.0f; };
    switch (bonusState) {
        case BonusState::NoBonus:
            // Black ink earns its share without showing it; the sum appears in the text once a
            // coloured pixel refreshes it.
            bonusMoney += percentOf(economy ? economy->BlackColorPercent : 0);
            break;
        case BonusState::ColorBonusRed:
            bonusMoney += percentOf(economy ? economy->RedColorPercent : 0);
            BonusTextRefresh();
            break;
        case BonusState::ColorBonusBlue:
            bonusMoney += percentOf(economy ? economy->BlueColorPercent : 0);
            BonusTextRefresh();
            break;
        case BonusState::RainbowBonus:
            // Rainbow ink adds a full step, the same as 100 percent.
            bonusMoney += v;
            BonusTextRefresh();
            break;
    }
    // Each part is cut to whole coins on its own: 10.7 and 3.6 give 13, not 14.
    totalMoney = static_cast<int>(canvas_Money_Value) + static_cast<int>(bonusMoney);
}

void MoneyUIPanel::StarsController() {
    if (!fillImage) return;
    const double f = fillImage->fillAmount;
    auto light = [&](bool& flag, double threshold, std::size_t index) {
        if (f >= threshold && !flag) {
            // The flag makes a star pop once until the next StarsValueRestart. It is set even if
            // the star object is missing.
            flag = true;
            if (index < stars.size() && stars[index]) StarsAnim(*stars[index]);
        }
    };
    light(starOneActivated, kStarOne, 0);
    light(starTwoActivated, kStarTwo, 1);
    light(starThreeActivated, kStarThree, 2);
}

void MoneyUIPanel::StarsAnim(GameObject& _star) {
    Transform& t = _star.transform();
    const Vec3 S = t.localScale();
    if (auto* image = _star.GetComponent<UIImage>()) image->color = Color{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
    // A pop that rises with each star.
    int index = 0;
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (stars[i].get() == &_star) index = static_cast<int>(i);
    PlaySound("pop", 1.0f, 1.0f + 0.15f * static_cast<float>(index));
    // Scales are relative to the current size: from the resting 1.25 the star swells to 1.875 and
    // settles at 1.5625, until StarsValueRestart puts it back.
    DoSequence(&_star).Append(DoScale(t, S * 1.5f, 0.35f)).Append(DoScale(t, S * 1.25f, 0.35f));
    if (auto* rect = _star.GetComponent<UIRect>()) {
        const float y = rect->anchoredPosition.y;
        Ref<UIRect> r(rect);
        // The accessors hold a Ref and check it, so a step that runs after the star is gone does
        // nothing.
        auto get = [r] { return r ? r->anchoredPosition.y : 0.0f; };
        auto set = [r](float value) {
            if (r) r->anchoredPosition.y = value;
        };
        DoSequence(&_star)
            .Append(Tweens().To(rect, get, set, y + 60.0f, 0.35f))
            .Append(Tweens().To(rect, get, set, y, 0.35f));
    }
}

std::string MoneyUIPanel::BonusText(float bonus) {
    // Seven significant digits, as a decimal number: mantissa m and exponent e, value m * 10^(e-6).
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(bonus));
    const bool negative = buf[0] == '-';
    const char* p = buf + (negative ? 1 : 0);
    long long mantissa = 0;
    // Only digits are gathered, so the decimal sign is skipped whatever the locale. Infinity and
    // NaN have none and end up as "0$".
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') mantissa = mantissa * 10 + (*p - '0');
    const int exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
    // Hundredths, rounded half to even.
    long long hundredths = 0;
    const int shift = exponent - 6 + 2;  // mantissa * 10^shift hundredths
    if (shift >= 0) {
        hundredths = mantissa;
        // The bound stops the multiplying before a huge value could overflow.
        for (int i = 0; i < shift && hundredths < (1LL << 60) / 10; ++i) hundredths *= 10;
    } else if (shift > -18) {
        long long div = 1;
        for (int i = 0; i < -shift; ++i) div *= 10;
        hundredths = mantissa / div;
        const long long rest = mantissa % div;
        // 12.345 prints as 1.234500e+01: mantissa 1234500, shift -3, so 1234 with 500 left over.
        // That is an exact tie and 1234 is even, giving "12.34$".
        if (rest * 2 > div || (rest * 2 == div && hundredths % 2 == 1)) ++hundredths;
    }
    std::string out = negative && hundredths != 0 ? "-" : "";
    out += std::to_string(hundredths / 100);
    const long long cents = hundredths % 100;
    // Trailing zeros are dropped: 3 gives "3$", 12.5 gives "12.5$", while 12.05 keeps its inner
    // zero.
    if (cents != 0) {
        out += '.';
        out += static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0) out += static_cast<char>('0' + cents % 10);
    }
    return out + "$";
}

void MoneyUIPanel::BonusTextRefresh() {
    if (bonusMoneyBg && !bonusMoneyBg->activeSelf()) bonusMoneyBg->SetActive(true);
    if (bonusMoneyText) bonusMoneyText->text = BonusText(bonusMoney);
}

void MoneyUIPanel::ValueRestart() {
    canvas_Money_Value = 0;
    if (fillImage) fillImage->fillAmount = 0;
    if (bonusMoneyBg) bonusMoneyBg->SetActive(false);
    bonusMoney = 0;
    totalMoney = 0;
    if (moneyText) moneyText->text = "0$";
}

void MoneyUIPanel::StarsValueRestart() {
    starOneActivated = starTwoActivated = starThreeActivated = false;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (!stars[i]) continue;
        if (auto* image = stars[i]->GetComponent<UIImage>()) image->color = Color{1, 1, 1, 1};
        stars[i]->transform().SetLocalScale(Vec3{1.25f});
        // Only the first three stars have their height reset; the scale and colour go back for all
        // of them.
        if (i < 3)
            if (auto* rect = stars[i]->GetComponent<UIRect>()) rect->anchoredPosition.y = 10;
    }
}

}  // namespace easel::game
