#pragma once
// The painting's value meter on the draw canvas. Every pixel laid makes one meter step: the
// bar grows by 0.002, the base value by moneyMin / 500 coins until it reaches moneyMin, and
// the bonus value at the rate of the ink in use. totalMoney, the whole part of the base plus
// the whole part of the bonus, is the painting's price. Three stars light as the bar passes
// 0.33, 0.56 and 0.79; the bar accumulates in single precision, so from an empty meter they
// light at steps 165, 281 and 396, each with a pop a little higher than the last.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace easel {
class UIImage;
class UIText;
}  // namespace easel

namespace easel::game {

class DrawLine;

// The bonus rule in force, written by the colour buttons.
enum class BonusState : int { NoBonus = 0, ColorBonusRed = 1, ColorBonusBlue = 2, RainbowBonus = 3 };

class MoneyUIPanel : public Behaviour {
public:
    static inline Ref<MoneyUIPanel> instance;

    static constexpr float kFillStep = 0.002f;
    static constexpr int kStepsToMin = 500;  // meter steps for the base value to reach moneyMin
    static constexpr double kStarOne = 0.33, kStarTwo = 0.56, kStarThree = 0.79;

    BonusState bonusState = BonusState::NoBonus;
    Ref<DrawLine> drawLine;         // found before the first frame
    Ref<UIImage> fillImage;         // the bar; authored
    float canvas_Money_Value = 0;   // base value, coins
    float bonusMoney = 0;           // bonus value, coins
    int totalMoney = 0;             // the painting's price, coins
    Ref<UIText> moneyText;          // "0$" after every restart; authored
    Ref<UIText> bonusMoneyText;     // authored
    Ref<GameObject> bonusMoneyBg;   // shown by the first bonus refresh; authored
    std::vector<Ref<GameObject>> stars;  // three interface images; authored
    bool starOneActivated = false, starTwoActivated = false, starThreeActivated = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // One meter step; the pixel run calls it for every pixel laid.
    void UpdateMoneyPercent();
    void StarsController();
    void StarsAnim(GameObject& _star);
    void BonusTextRefresh();
    void ValueRestart();
    void StarsValueRestart();

    // The bonus as the meter shows it: rounded to two decimals, halves to even, then "$".
    // The float is first taken to seven significant digits, as a decimal conversion does, so
    // 2.345f reads as 2.345 (and shows "2.34$") although its binary value lies a little above.
    static std::string BonusText(float bonus);
};

}  // namespace easel::game
