/*
 * Forwards the engine's per-frame post-update to the shared services tick.
 */
#include "platform/core/ServiceClientsSystem.h"

#include "platform/core/Services.h"

namespace easel {

void ServiceClientsSystem::PostUpdate(float dt) { Services::Tick(dt); }

}  // namespace easel
