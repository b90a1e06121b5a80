/*
 * Registers the desk point type by name with the type registry.
 */
#include "customers/CustomerPoint.h"

#include "platform/core/TypeRegistry.h"

namespace easel::game {

static TypeRegistrar reg([] { TypeRegistry::Register<CustomerPoint>("CustomerPoint"); });

}  // namespace easel::game
