#pragma once
// What one run of the game did, for its closing lines on the terminal: the level reached,
// the wallet, the areas bought and the levels won during the run. It watches the loop as a
// system: the locked areas of each scene when it loads and when it goes (an area open at the
// end that was locked at the start was bought), and the level state every frame (a win is
// counted once per scene).
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace easel {

class RunSummary : public System {
public:
    void OnSceneLoaded(Scene& scene) override;
    void OnSceneUnloading(Scene& scene) override;
    void PostUpdate(float dt) override;

    // Counts the scene still playing and describes the run, e.g.
    //   "level 2, wallet 90 coins; bought 3 areas: Area30, Area60, Area120; won level 1"
    // `level` is the level the game is at (below 1: none yet, as in the boot scene), `wallet`
    // the player's coins (none: not shown).
    std::string Describe(Scene& active, int level, std::optional<int> wallet);

    // Areas bought in the scenes that have gone (and in the playing one once Describe ran).
    const std::vector<std::string>& bought() const { return bought_; }
    const std::vector<int>& won() const { return won_; }

private:
    void CountBought(Scene& scene);

    std::vector<std::string> lockedAtLoad_;  // of the scene playing
    bool winCounted_ = false;                // for the scene playing
    std::vector<std::string> bought_;
    std::vector<int> won_;
};

}  // namespace easel
