#pragma once
// Base of every interaction area: a behaviour on an object of the interaction layer that the
// player's PlayerInteractionDetector calls while the player stands on it. The protocol per
// area is enter, then one stay per fixed step per hit, then exit in the first step it is not
// hit. Areas forward these calls to their owner.
#include "platform/core/Behaviour.h"
#include "shell/GameLayers.h"

namespace easel::game {

class PlayerInteractionDetector;

class I_Interactive : public Behaviour {
public:
    // The one detector of the scene, found before the first frame.
    Ref<PlayerInteractionDetector> playerInteractionDetector;

    virtual void OnInteractionEnter() {}
    virtual void OnInteractionStay() {}
    // Part of the protocol for areas that want it; the game itself never calls it.
    virtual void OnClose() {}
    virtual void OnInteractionExit() {}

    // Finds the detector and moves this object to the interaction layer. Derived areas call
    // it first in their own Start, then find their owner.
    void Start() override;
};

}  // namespace easel::game
