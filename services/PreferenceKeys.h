#pragma once
// Every key the game keeps in the preferences store (all integer values; the game uses no
// string keys). The texts are the keys written by every earlier version of the game, so
// stored progress keeps its meaning. Kept in the lowest game folder: the adverts use two.
//
//   key               written by                                  meaning
//   level             boot (1 when absent), a won level (+1)      level number, 1 for the first
//   sceneNumber       boot (2 when needed), continue (drawn)      build index played once the
//                                                                 level number passes the last one
//   FirstLogin        boot (1), retry and continue (2)            1 on the first level of a run
//   FirstAds          boot (1 first, then 2), adverts (2, 90 s)   1 only during the very first run
//   Gem               retry and continue (the HUD's gemCount)     never read
//   DrawAreaAmount    tutorial's new-colour step, level reset     counter of that step
//   ColorListNumber   colour panel controller                     colour panel shown

namespace easel::game::prefkeys {

inline constexpr const char* kLevel = "level";
inline constexpr const char* kSceneNumber = "sceneNumber";
inline constexpr const char* kFirstLogin = "FirstLogin";
inline constexpr const char* kFirstAds = "FirstAds";
inline constexpr const char* kGem = "Gem";
inline constexpr const char* kDrawAreaAmount = "DrawAreaAmount";
inline constexpr const char* kColorListNumber = "ColorListNumber";

// The highest stored level the game takes as it is. Nobody wins a million levels; a larger
// stored value is damage, and at the top of the int range `level + 1` would overflow. The
// boot clamps the stored value to this with a warning; readers may then add 1 safely.
inline constexpr int kMaxLevel = 1000000;

}  // namespace easel::game::prefkeys
