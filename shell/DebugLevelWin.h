#pragma once
// A debug way to win, for testing beside the next-level gate: pressing L (with the runner's
// --debug-keys) or starting the game with the runner's win flag (winOnStart) wins the level as
// paying the gate does,
// through UIManager's win sequence with its 1 s wait. Only levels that are neither won nor
// lost are won.
#include "platform/core/Behaviour.h"

namespace easel::game {

class DebugLevelWin : public Behaviour {
public:
    // Not W: on a desktop W A S D walk the player.
    static constexpr const char* kKey = "l";
    static constexpr float kPanelWait = 1.0f;

    // Set by the runner's --win-level flag: every level scene is won at its first playing frame.
    static inline bool winOnStart = false;
    // Set by the runner's --debug-keys flag: the key wins too. Off by default, since the gate
    // is how a player wins.
    static inline bool keyEnabled = false;

    void Update() override;
};

}  // namespace easel::game
