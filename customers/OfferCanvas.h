#pragma once
// The haggle panel: the VIP's patience bar and two buttons, ask for more (ButtonAction(0))
// and accept (ButtonAction(1)). Each ask fills the bar by 1 / offerNumber; once the bar
// passes 0.9 the bar pulses, turns red, the buttons go and the VIP leaves angry. The fifth
// accepted sale of the level scene tells the guide to show the upgrade stand.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace easel {
class UIImage;
}

namespace easel::game {

class CustomerAI;

class OfferCanvas : public Behaviour {
public:
    static constexpr float kBarSeconds = 0.25f;
    static constexpr float kAngryAbove = 0.9f;
    static constexpr int kUpgradeLookSale = 5;

    Ref<CustomerAI> customerAI;        // the VIP being served; set by the offer zone
    Ref<UIImage> bar_Image;            // the patience bar, fill 0..1; authored
    Ref<GameObject> moreMoneyButton;   // authored
    Ref<GameObject> acceptMoneyButton; // authored
    int salesCount = 0;                // accepted sales in this level scene

    void ButtonAction(int _value);
    void AngryBarValueChange(float _value);
    void ResetOfferCanvas();
};

}  // namespace easel::game
