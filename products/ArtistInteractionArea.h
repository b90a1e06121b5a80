#pragma once
// The interaction area of an artist area (child 2 of the area's root): standing still on it
// pays the area down; entering removes the guide's arrow; leaving ends the visit and asks for
// an interstitial advert.
#include "platform/core/GameObject.h"
#include "unlocks/LockedAreaInteraction.h"

namespace easel::game {

class ArtistAreaParent;

class ArtistInteractionArea : public LockedAreaInteraction {
public:
    Ref<ArtistAreaParent> artistAreaParent;  // on the parent object, found before the first frame
    Ref<GameObject> artistAreaArrow;         // the guide's arrow, or none

    void Start() override;
    void OnInteractionEnter() override;

protected:
    LockedArea* payDownOwner() const override;
};

}  // namespace easel::game
