#include "shell/NextLevelDataSO.h"

#include "platform/data/Fields.h"

namespace easel::game {

// Declared in the order of the persisted JSON text: existing save files list the members so.
static TypeRegistrar reg([] {
    RegisterAsset<NextLevelDataSO>("NextLevelDataSO");
    Fields<NextLevelDataSO>()
        .Field("NextLevelisActive", &NextLevelDataSO::NextLevelisActive)
        .Field("NextLevelOpeningMoney", &NextLevelDataSO::NextLevelOpeningMoney)
        .Field("StartMoney", &NextLevelDataSO::StartMoney)
        .Field("MoneySync", &NextLevelDataSO::MoneySync);
});

}  // namespace easel::game
