#pragma once
// The offer zone a VIP opens on the floor in front of it. When the player walks in, the
// haggle starts: the joystick goes, the offer panel comes, the player is placed in the zone
// facing the VIP and the VIP makes its first offer. Its root object is the VIP.
#include "platform/core/Behaviour.h"

namespace easel::game {

class OfferArea : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace easel::game
