#pragma once
// A stand-in for the next-level gate until it exists: pressing L (or starting the game with
// the runner's win flag, which sets winOnStart) wins the level as paying the gate does,
// through UIManager's win sequence with its 1 s wait. Only levels that are neither won nor
// lost are won.
#include "platform/core/Behaviour.h"

namespace easel::game {

class DebugLevelWin : public Behaviour {
public:
    // Not W: on a desktop W A S D walk the player.
    static constexpr const char* kKey = "l";
    static constexpr float kPanelWait = 1.0f;

    // Set by the runner's --win flag: every level scene is won at its first playing frame.
    static inline bool winOnStart = false;

    void Update() override;
};

}  // namespace easel::game
