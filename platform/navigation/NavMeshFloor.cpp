/*
 * Registers NavMeshFloor and its three fields by name; the component only holds data, which
 * NavigationWorld reads when collecting geometry.
 */
#include "platform/navigation/NavMeshFloor.h"

#include "platform/data/Fields.h"

namespace easel {

namespace {
const TypeRegistrar registrar([] {
    TypeRegistry::Register<NavMeshFloor>("NavMeshFloor");
    Fields<NavMeshFloor>()
        .Field("center", &NavMeshFloor::center)
        .Field("size", &NavMeshFloor::size)
        .Field("useColliders", &NavMeshFloor::useColliders);
});
}  // namespace

}  // namespace easel
