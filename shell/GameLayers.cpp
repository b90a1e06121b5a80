/*
 * Creates the physics system and applies the game's two layer exclusions before handing it out.
 */
#include "shell/GameLayers.h"

#include <memory>

#include "platform/physics/PhysicsWorld.h"

namespace easel::game {

void ApplyGameLayerRules(PhysicsWorld& physics) {
    physics.IgnoreLayerTriggers(kInteractionLayer, kInteractionLayer);
    physics.IgnoreLayerCollision(kPlayerLayer, kInteractionLayer);
}

PhysicsWorld& AddGamePhysics(Engine& engine) {
    // The engine takes ownership through the unique_ptr; the pointer kept here is only borrowed.
    PhysicsWorld* physics = engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
    ApplyGameLayerRules(*physics);
    return *physics;
}

}  // namespace easel::game
