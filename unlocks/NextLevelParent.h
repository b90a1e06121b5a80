#pragma once
// The gate to the next level: a locked area whose price is the level's goal. Paying it down
// to 0 wins the level: the gate records itself as paid, hides its interaction area, freezes
// the player (the joystick canvas goes), starts the win sequence and returns every unlock of
// the level to its starting state (ResetSO), which also locks this gate's data asset again
// with its recorded price, while the scene keeps showing the paid gate until the next level.
// A gate paid while the level is already won or lost stays paid and finishes nothing.
#include "unlocks/LockedArea.h"
#include "shell/ResetSO.h"

namespace easel::game {

class NextLevelDataSO;

class NextLevelParent : public LockedArea, public LevelResettable {
public:
    // Seconds between the win and the level-complete panel.
    static constexpr float kPanelWait = 1.0f;

    Ref<NextLevelDataSO> nextLevelDataSO;  // the gate's progress; authored
    Ref<GameObject> InteractionArea;        // the gate's interaction area, hidden once paid; authored

    void Start() override;

    // Locks the gate's data asset again with the price recorded at the first start.
    void ResetNextLevelSO();
    // Ends the current visit; bound for authored content, no code calls it.
    void NextLevelExit() { coinNumber = 0; }

    PayDownRules payDownRules() const override { return PayDownRules::Gate(); }
    int OpeningMoney() const override;
    void SetOpeningMoney(int coins) override;
    bool IsUnlocked() const override;

    ResetOrder resetOrder() const override { return ResetOrder::Gate; }
    void ResetUnlockData() override { ResetNextLevelSO(); }

protected:
    void Unlock() override;
};

}  // namespace easel::game
