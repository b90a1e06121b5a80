#include "shell/Preload.h"

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/core/Log.h"
#include "platform/clients/Services.h"
#include "platform/render/SpriteRenderer.h"
#include "services/AdsManager.h"
#include "services/PreferenceKeys.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<Preload, Behaviour>("Preload");
    Fields<Preload>()
        .Field("logo", &Preload::logo)
        .Field("waitTime", &Preload::waitTime)
        .Field("levelNumber_Haskey", &Preload::levelNumber_Haskey)
        .Field("sceneNumber_Haskey", &Preload::sceneNumber_Haskey);
    TypeRegistry::Operation<Preload>("WaitStartLoadGame", &Preload::WaitStartLoadGame);
    TypeRegistry::Operation<Preload>("InitCallback", &Preload::InitCallback);
});

void Preload::Start() {
    // A player who already has a stored level counts as an update, not as a new install.
    Services::analytics().SetTreatFirstActivationAsUpdate(Services::preferences().HasKey(levelNumber_Haskey));
    SocialClient& social = Services::social();
    if (social.IsInitialized()) {
        social.ActivateApp();
    } else {
        Ref<Preload> self(this);
        social.Initialize([self] {
            if (Preload* p = self.get()) p->InitCallback();
            // The boot scene may be gone already; the app is still activated.
            else if (Services::social().IsInitialized()) Services::social().ActivateApp();
        });
    }
    Services::progression().Initialize();
    CreateLogo();
    Invoke("WaitStartLoadGame", waitTime);
}

void Preload::CreateLogo() {
    if (logo.empty()) return;
    SpriteRenderer* sprite = gameObject().GetComponent<SpriteRenderer>();
    if (!sprite) sprite = gameObject().AddComponent<SpriteRenderer>();
    sprite->sprite = logo;
}

void Preload::InitCallback() {
    SocialClient& social = Services::social();
    if (social.IsInitialized()) social.ActivateApp();
    else Log::Info("Failed to Initialize the social network SDK");
}

int Preload::ChooseLevelScene(Preferences& prefs, int sceneCount, const std::string& levelKey,
                              const std::string& sceneKey) {
    if (sceneCount < 2) return -1;
    if (!prefs.HasKey(levelKey)) {
        prefs.SetInt(levelKey, 1);
        return 1;
    }
    const int level = prefs.GetInt(levelKey);
    // A level below 1 would name the boot scene itself (and boot forever); it can only come
    // from a damaged store, so the first level is played and the counter starts over.
    if (level < 1) {
        prefs.SetInt(levelKey, 1);
        return 1;
    }
    if (level > prefkeys::kMaxLevel) {
        Log::Warning("stored level " + std::to_string(level) + " is past " + std::to_string(prefkeys::kMaxLevel) +
                     "; set to " + std::to_string(prefkeys::kMaxLevel));
        prefs.SetInt(levelKey, prefkeys::kMaxLevel);
        return ChooseLevelScene(prefs, sceneCount, levelKey, sceneKey);
    }
    if (level < sceneCount) return level;
    if (!prefs.HasKey(sceneKey)) prefs.SetInt(sceneKey, 2);
    const int scene = prefs.GetInt(sceneKey);
    // A stored scene outside the drawn range 2..C-1 is left over from a longer build list (or
    // a damaged store). Play the scene a new draw starts from, 2, or the last level scene
    // when the list has no scene 2, and store it so the next start agrees.
    const int lowest = 2, highest = sceneCount - 1;
    if (scene < lowest || scene > highest) {
        const int replacement = lowest <= highest ? lowest : highest;
        prefs.SetInt(sceneKey, replacement);
        return replacement;
    }
    return scene;
}

void Preload::WaitStartLoadGame() {
    Engine& engine = *Engine::Current();
    Preferences& prefs = Services::preferences();
    const int index = ChooseLevelScene(prefs, engine.sceneCountInBuildList(), levelNumber_Haskey, sceneNumber_Haskey);
    if (index < 0) {
        Log::Error("the build list holds no level scene; staying in the boot scene");
        return;
    }
    engine.LoadScene(index);
    prefs.SetInt(prefkeys::kFirstLogin, 1);
    if (prefs.HasKey(prefkeys::kFirstAds)) {
        prefs.SetInt(prefkeys::kFirstAds, 2);
    } else {
        prefs.SetInt(prefkeys::kFirstAds, 1);
        if (AdsManager* ads = AdsManager::instance.get()) ads->FirstTimeStart();
    }
}

}  // namespace easel::game
