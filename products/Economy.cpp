/*
 * Reads the singleton afresh on each call and keeps nothing, so callers must test for null.
 */
#include "products/Economy.h"

#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"

namespace easel::game {

LevelUpFeaturesDataSO* LevelEconomy() {
    LevelUpFeatures* features = LevelUpFeatures::Instance.get();
    return features ? features->levelUpFeaturesDataSO.get() : nullptr;
}

}  // namespace easel::game
