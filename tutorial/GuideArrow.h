#pragma once
// The guide's pointing arrow (the root of the arrow template): its model bobs by its own clip
// animation; this behaviour removes the arrow when the object that was to remove it on the
// player's arrival is gone first (a VIP who left, an area replaced), so no arrow is left
// pointing at nothing.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace easel::game {

class GuideArrow : public Behaviour {
public:
    Ref<GameObject> owner;  // the object holding this arrow in its arrow field; set by the guide

    void Update() override;

private:
    bool hadOwner_ = false;
};

}  // namespace easel::game
