#pragma once
// The level's economy asset as the products code reaches it: through LevelUpFeatures, or
// none while the scene has no economy (tests of a single part, tools).
namespace easel::game {

class LevelUpFeaturesDataSO;

LevelUpFeaturesDataSO* LevelEconomy();

}  // namespace easel::game
