#include "shell/ShelfParentSO.h"

#include "platform/data/Fields.h"

namespace easel::game {

// Declared in the order of the persisted JSON text: existing save files list the members so.
static TypeRegistrar reg([] {
    RegisterAsset<ShelfParentSO>("ShelfParentSO");
    Fields<ShelfParentSO>()
        .Field("ShelfParentisActive", &ShelfParentSO::ShelfParentisActive)
        .Field("ShelfParentOpeningMoney", &ShelfParentSO::ShelfParentOpeningMoney)
        .Field("MoneySync", &ShelfParentSO::MoneySync)
        .Field("isMoneyControll", &ShelfParentSO::isMoneyControll);
});

}  // namespace easel::game
