#include "shell/PlayerDataSO.h"

#include "platform/data/Fields.h"

namespace easel::game {

// Declared in the order of the persisted JSON text: existing save files list the members so.
static TypeRegistrar reg([] {
    RegisterAsset<PlayerDataSO>("PlayerDataSO");
    Fields<PlayerDataSO>()
        .Field("playerCoin", &PlayerDataSO::playerCoin)
        .Field("playerLevelNumber", &PlayerDataSO::playerLevelNumber);
});

}  // namespace easel::game
