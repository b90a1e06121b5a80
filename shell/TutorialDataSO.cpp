/*
 * Registers the guide's flags as a data asset type, so that the persister can store them by field
 * and the guide's progress outlives a run.
 */
#include "shell/TutorialDataSO.h"

#include "platform/data/Fields.h"

namespace easel::game {

// Declared in the order of the persisted JSON text: existing save files list the members so.
static TypeRegistrar reg([] {
    RegisterAsset<TutorialDataSO>("TutorialDataSO");
    // A flag without an entry here would not be part of the saved text. ResetSO::ResetAll clears
    // only red and blue; the other twelve flags carry over to the next level.
    Fields<TutorialDataSO>()
        .Field("DrawAreaLook", &TutorialDataSO::DrawAreaLook)
        .Field("TakeLook", &TutorialDataSO::TakeLook)
        .Field("CashLook", &TutorialDataSO::CashLook)
        .Field("UpgradeLook", &TutorialDataSO::UpgradeLook)
        .Field("VipCustomerLook", &TutorialDataSO::VipCustomerLook)
        .Field("ShelfAreaLook", &TutorialDataSO::ShelfAreaLook)
        .Field("ArtistAreaLook", &TutorialDataSO::ArtistAreaLook)
        .Field("SprayAreaLook", &TutorialDataSO::SprayAreaLook)
        .Field("ObjsisActive", &TutorialDataSO::ObjsisActive)
        .Field("shelfsisActive", &TutorialDataSO::shelfsisActive)
        .Field("level2Money", &TutorialDataSO::level2Money)
        .Field("level3Money", &TutorialDataSO::level3Money)
        .Field("red", &TutorialDataSO::red)
        .Field("blue", &TutorialDataSO::blue);
});

}  // namespace easel::game
