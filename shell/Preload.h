#pragma once
// The boot scene's behaviour: it initialises the analytics and social-network clients, shows
// the logo, waits waitTime and loads the level scene the preferences store records.
//
// Scene choice, with C scenes in the build list: a stored level L with 1 <= L < C plays
// scene L; a level past the list plays the stored "sceneNumber" (2 when none is stored yet);
// no stored level is the first start: "level" becomes 1 and scene 1 is played.
#include <string>

#include "platform/core/Behaviour.h"

namespace easel {
class Preferences;
}

namespace easel::game {

class Preload : public Behaviour {
public:
    std::string logo;                           // icon shown on the boot object; may be empty
    float waitTime = 0;                         // seconds before the level scene is loaded
    std::string levelNumber_Haskey = "level";   // must name the key the level flow writes
    std::string sceneNumber_Haskey = "sceneNumber";

    void Start() override;
    void CreateLogo();
    void WaitStartLoadGame();
    void InitCallback();

    // The build index to play, updating "level" / "sceneNumber" where the choice says so.
    // Returns -1 when the build list holds no level scene (C < 2).
    static int ChooseLevelScene(Preferences& prefs, int sceneCount, const std::string& levelKey,
                                const std::string& sceneKey);
};

}  // namespace easel::game
