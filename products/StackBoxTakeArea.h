#pragma once
// An interaction area kept for authored scenes: it reacts to nothing, and its two fields are
// not used by the game.
#include "platform/core/GameObject.h"
#include "player/I_Interactive.h"

namespace easel::game {

class StackBox;

class StackBoxTakeArea : public I_Interactive {
public:
    Ref<StackBox> ref_StackBox;
    Ref<GameObject> productSpawnPoint;
};

}  // namespace easel::game
