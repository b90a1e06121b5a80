/*
 * Signs an obstacle on with the NavigationWorld when it is enabled and off when it is disabled or
 * destroyed. The carving or steering itself happens in the world's UpdateObstacle, which reads the
 * fields registered here.
 */
#include "platform/navigation/NavMeshObstacle.h"

#include "platform/data/Fields.h"
#include "platform/navigation/NavigationWorld.h"

namespace easel {

// Unregister also gives up the carved shape or crowd slot, not just the list entry.
NavMeshObstacle::~NavMeshObstacle() {
    if (world_) world_->Unregister(this);
}

void NavMeshObstacle::OnEnable() {
    if (world_) return;
    if (NavigationWorld* w = NavigationWorld::Of(*this)) w->Register(this);
}

void NavMeshObstacle::OnDisable() {
    if (world_) world_->Unregister(this);
}

namespace {
const TypeRegistrar registrar([] {
    TypeRegistry::Register<NavMeshObstacle>("NavMeshObstacle");
    Fields<NavMeshObstacle>()
        .Field("shape", &NavMeshObstacle::shape)
        .Field("center", &NavMeshObstacle::center)
        .Field("size", &NavMeshObstacle::size)
        .Field("radius", &NavMeshObstacle::radius)
        .Field("height", &NavMeshObstacle::height)
        .Field("carving", &NavMeshObstacle::carving)
        .Field("carvingMoveThreshold", &NavMeshObstacle::carvingMoveThreshold);
});
}  // namespace

}  // namespace easel
