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

void PlayerDataSO::CheckLoadedValues(std::vector<std::string>& problems) {
    if (playerLevelNumber < 0) {
        problems.push_back("playerLevelNumber " + std::to_string(playerLevelNumber) + " is below 0; set to 0");
        playerLevelNumber = 0;
    }
}

}  // namespace easel::game
