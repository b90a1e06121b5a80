#include "shell/ResetSO.h"

#include <algorithm>
#include <vector>

#include "platform/clients/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/Fields.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/PlayerDataSO.h"
#include "services/PreferenceKeys.h"
#include "shell/TutorialDataSO.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<ResetSO, Behaviour>("ResetSO");
    Fields<ResetSO>()
        .Field("playerDataSO", &ResetSO::playerDataSO)
        .Field("tutorialDataSO", &ResetSO::tutorialDataSO);
});

void ResetSO::Awake() {
    if (Instance && Instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    Instance = this;
}

void ResetSO::ResetAll() {
    // Collected first, then reset: an owner's reset may show or hide objects, and the scene
    // is not changed while it is walked.
    std::vector<LevelResettable*> owners, here;
    gameObject().scene()->ForEachObject(
        [&](GameObject& g) {
            here.clear();
            g.GetComponents<LevelResettable>(here);
            for (LevelResettable* owner : here)
                if (g.activeInHierarchy() || owner->resetWhileHidden()) owners.push_back(owner);
        },
        true);
    std::stable_sort(owners.begin(), owners.end(), [](const LevelResettable* a, const LevelResettable* b) {
        return a->resetOrder() < b->resetOrder();
    });
    for (LevelResettable* owner : owners) owner->ResetUnlockData();

    if (LevelUpFeatures* features = LevelUpFeatures::Instance.get())
        if (LevelUpFeaturesDataSO* economy = features->levelUpFeaturesDataSO.get()) {
            economy->ChargeSpeedLevelNumber = 0;
            economy->CashierOpen = false;
            economy->Assistant1Open = economy->Assistant2Open = economy->Assistant3Open = false;
            economy->AssistantSpeedLevelNumber = 0;
            economy->AssistantCapacityLevelNumber = 0;
            economy->OpenassistantNumber.clear();
            economy->ShelfParentNewMoney = economy->ShelfParentStartMoney;
        }
    if (TutorialDataSO* tutorial = tutorialDataSO.get()) tutorial->red = tutorial->blue = false;
    // The wallet stays: it carries over to the next level.
    if (PlayerDataSO* player = playerDataSO.get()) player->playerLevelNumber = 0;
    Services::preferences().SetInt(prefkeys::kDrawAreaAmount, 0);
    // The colour panel on show follows the colours owned: with red and blue gone, the next
    // colour given must bring the black-and-red panel again, not step past the last one.
    Services::preferences().SetInt(prefkeys::kColorListNumber, 0);
}

}  // namespace easel::game
