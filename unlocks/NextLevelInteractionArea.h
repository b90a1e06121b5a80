#pragma once
// The gate's interaction area (child of the gate's root): pays the gate down while the
// player stands still on it.
#include "unlocks/LockedAreaInteraction.h"

namespace easel::game {

class NextLevelParent;

class NextLevelInteractionArea : public LockedAreaInteraction {
public:
    Ref<NextLevelParent> nextLevelParent;  // the gate on the parent object, found before the first frame

    void Start() override;

protected:
    LockedArea* payDownOwner() const override;
};

}  // namespace easel::game
