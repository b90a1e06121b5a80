#pragma once
// One colour button of the draw canvas. Black is free; red and blue are bought once with
// coins (or given by the guide) and raise the painting's bonus while in use; rainbow ink is
// granted for one drawing turn by a rewarded advert and adds a 100 % bonus. Selecting a
// colour sets the painter's ink, the meter's bonus rule and the spray can's colour.
//
// Children by index: 0 a text (price or bonus), 1 the selection marker, 2 the lock cover;
// on the rainbow button child 1 of the lock cover marks that no advert is ready.
//
// The advert's reward only raises isRainbowAds (AdsManager calls back outside the frame's
// order); the rainbow button turns it into rainbow ink in its next fixed step. While rainbow
// ink is active every other button ignores taps. Hiding a button (the panel hides at the end
// of a turn) ends rainbow ink, and the black button selects itself again.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"

namespace easel::game {

class DrawLine;
class MoneyUIPanel;
class TutorialDataSO;

enum class ColorType : int { Black = 0, Blue = 1, Red = 2, Green = 3, Rainbow = 4 };

class DrawColor : public Behaviour {
public:
    ColorType colorType = ColorType::Black;  // authored
    std::vector<Color> colors;               // the palette by ColorType; authored
    Color selectedColor{0, 0, 0, 1};         // colors[colorType], taken before the first frame
    Ref<DrawLine> drawLine;                  // found before the first frame
    Ref<MoneyUIPanel> moneyUIPanel;          // found before the first frame
    Ref<TutorialDataSO> tutorialDataSO;      // the persistent red / blue unlocks; the guide's when not authored
    bool isRainbowAds = false;               // a rewarded advert paid out
    bool isRainbowColorActiveted = false;    // rainbow ink is on for this turn

    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ColorsMoney();
    void Type();
    // The tap action, bound to the button.
    void SelectColor();
    void ColorUnlocked();
    void StringText(const std::string& _text);

private:
    bool RewardedReady() const;
    GameObject* Child(int index) const;
    std::vector<DrawColor*> ShownButtons() const;
    void Apply();
};

}  // namespace easel::game
