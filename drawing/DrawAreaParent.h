#pragma once
// The lock of a draw area: until its price is paid down (the shared pay-down of locked
// areas; leaving keeps the visit, so a return goes straight to bulk payments) the draw area
// is hidden and a floor marking shows the price. Paid, it unlocks for good, unless the guide
// is announcing a new colour on the information canvas at that moment: then the area keeps
// its locked look until the player closes that canvas (InformationButton::CanvasClose).
#include "platform/core/GameObject.h"
#include "shell/ResetSO.h"
#include "unlocks/LockedArea.h"

namespace easel::game {

class DrawAreaSO;

class DrawAreaParent : public LockedArea, public LevelResettable {
public:
    Ref<DrawAreaSO> drawAreaSO;            // authored
    Ref<GameObject> drawAreaObj;           // the draw area proper (DrawArea); shown when unlocked
    Ref<GameObject> zoneParticle;          // shown when unlocked
    Ref<GameObject> drawhere;              // the sign inviting the player to draw
    Ref<GameObject> moneySprite;           // the money icon beside the price; shown while locked
    Ref<GameObject> drawAreaInteraction;   // the interaction area (DrawAreaInteraction)
    bool firstDrawArea = false;            // the progress reset leaves this area alone; authored
    // Buying this area gives the next paint colour (the guide's announcement); authored.
    bool newColourOnUnlock = false;

    void Start() override;
    void LockedDrawArea();
    void UnLockedDrawArea();
    void ResetDrawAreaParentSO();
    ResetOrder resetOrder() const override { return ResetOrder::DrawAreas; }
    void ResetUnlockData() override { ResetDrawAreaParentSO(); }
    void SendDrawAreaData();

    PayDownRules payDownRules() const override { return PayDownRules::DrawArea(); }
    int OpeningMoney() const override;
    void SetOpeningMoney(int coins) override;
    bool IsUnlocked() const override;

protected:
    void Unlock() override;
};

}  // namespace easel::game
