#pragma once
// The level's economy: the one place every part reaches the level's LevelUpFeaturesDataSO,
// through LevelEconomy() below.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace easel::game {

class LevelUpFeaturesDataSO;

class LevelUpFeatures : public Behaviour {
public:
    // The singleton; reads as none once its scene is unloaded.
    static inline Ref<LevelUpFeatures> Instance;

    Ref<LevelUpFeaturesDataSO> levelUpFeaturesDataSO;  // authored

    // A second copy removes its own scene object; the first one's asset stays in use.
    void Awake() override;
    // An economy asset whose value tables lack their "fully upgraded" entry is reported once,
    // here rather than on creation: the scene's persister has loaded the saved tables by then.
    void Start() override;
};

// The level's economy asset (Instance's), or none while the scene has no economy (tests of a
// single part, tools).
LevelUpFeaturesDataSO* LevelEconomy();

}  // namespace easel::game
