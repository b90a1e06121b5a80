/*
 * Registers the marker by name; it has no fields.
 */
#include "player/CoinText.h"

#include "platform/core/TypeRegistry.h"

namespace easel::game {

static TypeRegistrar reg([] { TypeRegistry::Register<CoinText>("CoinText"); });

}  // namespace easel::game
