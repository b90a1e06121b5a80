#pragma once
// The level reset: once the gate is paid, the level's areas, upgrades and a few flags return
// to their starting state, so that the next level starts with a fresh shop; only the wallet
// and most of the guide's progress carry over. It changes data assets in memory; the
// persister writes them out with its next save.
//
// Order (ResetAll): every shelf group, then every active artist area, then every active draw
// area, then the gate (each through LevelResettable, in scene order within a kind); then the
// economy's upgrade progress, the tutorial's red and blue ink, the player's capacity level,
// the "DrawAreaAmount" key and the colour panel on show ("ColorListNumber", which follows red
// and blue). Other areas hidden at that moment keep their state; shelf groups are reset hidden
// or not (resetWhileHidden), since their price follows the shared one even while hidden.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace easel::game {

class PlayerDataSO;
class TutorialDataSO;

// An owner of unlock data that the level reset returns to its starting state. The owners live
// in the folders above the shell (products, drawing, unlocks); the reset only knows this.
class LevelResettable {
public:
    enum class ResetOrder { ShelfGroups = 0, ArtistAreas = 1, DrawAreas = 2, Gate = 3 };
    virtual ResetOrder resetOrder() const = 0;
    virtual void ResetUnlockData() = 0;
    // Whether the reset reaches this owner while its object is hidden too.
    virtual bool resetWhileHidden() const { return false; }

protected:
    ~LevelResettable() = default;
};

class ResetSO : public Behaviour {
public:
    static inline Ref<ResetSO> Instance;

    // The assets whose fields the reset clears; authored (the same assets the player and the
    // guide use).
    Ref<PlayerDataSO> playerDataSO;
    Ref<TutorialDataSO> tutorialDataSO;

    // A second copy removes its own scene object.
    void Awake() override;
    void ResetAll();
};

}  // namespace easel::game
