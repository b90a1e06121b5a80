#include "shell/ArtistAreaParentSO.h"

#include "platform/data/Fields.h"

namespace easel::game {

// Declared in the order of the persisted JSON text: existing save files list the members so.
static TypeRegistrar reg([] {
    RegisterAsset<ArtistAreaParentSO>("ArtistAreaParentSO");
    Fields<ArtistAreaParentSO>()
        .Field("ArtistAreaParentisActive", &ArtistAreaParentSO::ArtistAreaParentisActive)
        .Field("ArtistAreaParentOpeningMoney", &ArtistAreaParentSO::ArtistAreaParentOpeningMoney)
        .Field("StartMoney", &ArtistAreaParentSO::StartMoney)
        .Field("MoneySync", &ArtistAreaParentSO::MoneySync);
});

}  // namespace easel::game
