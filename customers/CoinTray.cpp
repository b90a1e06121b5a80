/*
 * Passes each stay on the tray to CoinParent's shared pile collection, keeping no state here.
 */
#include "customers/CoinTray.h"

#include "customers/CoinParent.h"
#include "platform/core/TypeRegistry.h"

namespace easel::game {

void CoinTray::OnInteractionStay() { CoinParent::CollectEveryCollectiblePile(); }

static TypeRegistrar reg([] { TypeRegistry::Register<CoinTray, I_Interactive>("CoinTray"); });

}  // namespace easel::game
