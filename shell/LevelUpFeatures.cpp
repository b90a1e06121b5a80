/*
 * Registers the economy holder's type and field, keeps the first live instance as the singleton,
 * and hands out its asset through LevelEconomy(). Callers must check that result, because it is
 * null without an instance or without an asset.
 */
#include "shell/LevelUpFeatures.h"

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/core/Log.h"
#include "shell/LevelUpFeaturesDataSO.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<LevelUpFeatures, Behaviour>("LevelUpFeatures");
    Fields<LevelUpFeatures>().Field("levelUpFeaturesDataSO", &LevelUpFeatures::levelUpFeaturesDataSO);
});

LevelUpFeaturesDataSO* LevelEconomy() {
    LevelUpFeatures* features = LevelUpFeatures::Instance.get();
    return features ? features->levelUpFeaturesDataSO.get() : nullptr;
}

void LevelUpFeatures::Awake() {
    if (Instance && Instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    Instance = this;
}

void LevelUpFeatures::Start() {
    // Should a second copy still reach Start after Awake asked for its removal, it stays silent,
    // so the tables are reported once.
    if (Instance.get() != this) return;
    if (const LevelUpFeaturesDataSO* so = levelUpFeaturesDataSO.get())
        for (const std::string& problem : so->TableProblems())
            Log::Warning("economy asset '" + so->name + "': " + problem + " (the last entry is used past the end)");
}

}  // namespace easel::game
