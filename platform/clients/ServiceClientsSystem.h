#pragma once
// Drives the service clients from the frame loop: after the frame's updates it lets them
// raise their pending events (advert loaded, shown, closed; social initialised) with the
// frame's game time, so their handlers run on the main thread between frames' updates.
#include "platform/core/Engine.h"

namespace easel {

class ServiceClientsSystem : public System {
public:
    void PostUpdate(float dt) override;
};

}  // namespace easel
