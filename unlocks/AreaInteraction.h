#pragma once
// The interaction area of a plain unlockable area (child of the area's root).
#include "unlocks/LockedAreaInteraction.h"

namespace easel::game {

class Area;

class AreaInteraction : public LockedAreaInteraction {
public:
    Ref<Area> area;  // the Area on the parent object, found before the first frame

    void Start() override;

protected:
    LockedArea* payDownOwner() const override;
};

}  // namespace easel::game
