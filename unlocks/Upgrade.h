#pragma once
// The upgrade stand: a place in the shop where the wallet buys staff (the cashier, three
// assistants) and improvements (the player's capacity and charging speed, the assistants'
// speed and capacity). Standing on it opens the upgrade canvas and freezes the player; only
// the canvas's close button closes it.
//
// Every purchase checks, then pays, in its operation: a hire checks its flag and price, a
// level purchase checks its counter against its price table and the price against the wallet;
// a short wallet, an exhausted table or an assistant number out of range does nothing. The
// price tables and counters live in the level's economy asset (and the capacity level in the
// player's asset), so they survive reloads.
//
// The stand's children 0 and 1 (its floor marking and interaction area) are hidden until the
// guide reveals the stand, or from the start once it has (UpgradeLook) or when the level has
// no guide.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace easel {
class UIButton;
}

namespace easel::game {

class TutorialDataSO;
class UpgradeCanvasManager;

class Upgrade : public Behaviour {
public:
    // The player's purchases hide the canvas around the upgrade effect: this long before the
    // effect plays, then this long before the canvas is back (seconds).
    static constexpr float kEffectDelay = 0.1f;
    static constexpr float kCanvasBackDelay = 0.75f;

    Ref<GameObject> upgradeCanvas;  // carries the UpgradeCanvasManager; authored
    Ref<TutorialDataSO> tutorialDataSO;  // the guide's flags; authored (else the guide's own)

    void Start() override;

    // Shows or hides the canvas, then shows the staff tab. While shown the player's speed is 0;
    // hiding restores its starting speed.
    void UpgradeCanvasActive(bool value);
    void StaffButton();
    void UpgradeButton();
    // Reveals the stand (children 0 and 1).
    void UpgradeAreaCreate();

    // Purchases; `button` is the pressed button (only the assistant hire reads it). The bound
    // operations pass the button whose click is running.
    void CashierCreate(UIButton* button = nullptr);
    void AssistantCreate(UIButton* button);
    void PlayerCapacityUp(UIButton* button = nullptr);
    void PlayerChargeSpeedUp(UIButton* button = nullptr);
    void AssistantSpeedUp(UIButton* button = nullptr);
    void AssistantCapacityUp(UIButton* button = nullptr);

    UpgradeCanvasManager* canvasManager() const;

private:
    // Counter / table check, wallet check, payment and counter increment; false when nothing
    // was bought.
    bool BuyLevel(int& counter, const std::vector<int>& prices);
    void Refresh();
    void AfterPlayerUpgrade();
    Routine PlayerUpgradeEffect();
};

}  // namespace easel::game
