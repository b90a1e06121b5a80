#pragma once
// The upgrade canvas: its two tab pages and buttons, and the refreshers that show on each
// purchase button its price, whether it is affordable (interactable, shadow on) and whether it
// is done (bought, or its table exhausted: a done mark instead of the price). The canvas shows
// the wallet as it was at the last refresh: before its first frame, at every tab switch and
// after every purchase.
//
// Each purchase button has an image, a shadow and this child layout: child 0 holds the price
// text, child 1 the done mark (hidden until done), child 2 (hire buttons) or child 3 (level
// buttons) an ornament hidden once done.
//
// What each button shows is the stand's offer list (StandOffers.h), read afresh at every
// refresh.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "unlocks/StandOffers.h"

namespace easel {
class UIText;
}

namespace easel::game {

class UpgradeCanvasManager : public Behaviour {
public:
    // All authored.
    Ref<GameObject> staffPanel, upgradePanel;
    Ref<GameObject> staffButton, upgradeButton;
    Ref<GameObject> cashierCreateButton;
    Ref<GameObject> assistant1CreateButton, assistant2CreateButton, assistant3CreateButton;
    Ref<GameObject> yourCapacityButton;
    Ref<GameObject> chargeSpeedUpButton;
    Ref<GameObject> assistantSpeedUpButton;
    Ref<GameObject> assistantCapacityButton;
    // Optional: beside each level button, the value now and the value the purchase gives
    // ("3 > 4"; only the value once bought out). Written by the button's refresher.
    Ref<UIText> capacityValueText, chargeSpeedValueText, assistantSpeedValueText, assistantCapacityValueText;

    void Start() override;

    // The six refreshers, in this order.
    void TextRefresh();
    void CashierText();
    void AssistantText();
    void PlayerCapacityText();
    void ChargeSpeedText();
    void AssistantCapacityText();
    void AssistantSpeedText();

    // How one purchase button looks: done, or its price and whether it can be pressed.
    static void ShowDone(GameObject* button, int ornamentChild);
    static void ShowPrice(GameObject* button, int price, bool interactable, bool shadowOn);

private:
    // The stand's offers now, with the scene's assistant roster; false without an economy.
    bool Offers(StandOfferList& out) const;
    void ShowCashier(const StandOfferList& offers);
    void ShowAssistants(const StandOfferList& offers);
    void ShowCapacity(const StandOfferList& offers);
    void ShowChargeSpeed(const StandOfferList& offers);
    void ShowAssistantCapacity(const StandOfferList& offers);
    void ShowAssistantSpeed(const StandOfferList& offers);
};

}  // namespace easel::game
