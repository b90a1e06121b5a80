#include "shell/AreaDataSO.h"

#include "platform/data/Fields.h"

namespace easel::game {

// Declared in the order of the persisted JSON text: existing save files list the members so.
static TypeRegistrar reg([] {
    RegisterAsset<AreaDataSO>("AreaDataSO");
    Fields<AreaDataSO>()
        .Field("isAreaActive", &AreaDataSO::isAreaActive)
        .Field("AreaOpeningMoney", &AreaDataSO::AreaOpeningMoney);
});

}  // namespace easel::game
