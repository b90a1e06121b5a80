/*
 * Passes the frame time on to the service clients' tick.
 */
#include "platform/clients/ServiceClientsSystem.h"

#include "platform/clients/Services.h"

namespace easel {

void ServiceClientsSystem::PostUpdate(float dt) { Services::Tick(dt); }

}  // namespace easel
