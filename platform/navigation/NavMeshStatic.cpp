/*
 * Registers NavMeshStatic and its three fields by name; the component only holds data, which
 * NavigationWorld turns into unwalkable boxes when baking.
 */
#include "platform/navigation/NavMeshStatic.h"

#include "platform/data/Fields.h"

namespace easel {

namespace {
const TypeRegistrar registrar([] {
    TypeRegistry::Register<NavMeshStatic>("NavMeshStatic");
    Fields<NavMeshStatic>()
        .Field("center", &NavMeshStatic::center)
        .Field("size", &NavMeshStatic::size)
        .Field("useColliders", &NavMeshStatic::useColliders);
});
}  // namespace

}  // namespace easel
