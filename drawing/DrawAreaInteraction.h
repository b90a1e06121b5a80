#pragma once
// The interaction area of a locked draw area: pays the price down while the player stands
// still on it; stepping off asks for an interstitial advert.
#include "unlocks/LockedAreaInteraction.h"

namespace easel::game {

class DrawAreaParent;

class DrawAreaInteraction : public LockedAreaInteraction {
public:
    Ref<DrawAreaParent> drawAreaParent;  // on the parent object, found before the first frame

    void Start() override;

protected:
    LockedArea* payDownOwner() const override;
};

}  // namespace easel::game
