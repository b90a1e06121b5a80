#include "shell/DrawAreaSO.h"

#include "platform/data/Fields.h"

namespace easel::game {

// Declared in the order of the persisted JSON text: existing save files list the members so.
static TypeRegistrar reg([] {
    RegisterAsset<DrawAreaSO>("DrawAreaSO");
    Fields<DrawAreaSO>()
        .Field("DrawAreaParentisActive", &DrawAreaSO::DrawAreaParentisActive)
        .Field("DrawAreaParentOpeningMoney", &DrawAreaSO::DrawAreaParentOpeningMoney)
        .Field("StartMoney", &DrawAreaSO::StartMoney)
        .Field("MoneySync", &DrawAreaSO::MoneySync);
});

}  // namespace easel::game
