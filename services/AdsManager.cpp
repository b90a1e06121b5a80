/*
 * Runs interstitial, rewarded and banner adverts over one advertising client. Start subscribes to
 * the client's initialized signal and then initializes it; that signal attaches the handlers of
 * the three units and begins their first loads. From then on the handlers keep the interstitial
 * and rewarded units stocked, loading again after a close, a failed display or, with a growing
 * delay, a failed load. A paid reward feeds back into the interstitial gate through
 * isRewardedBlockInterstitial, which InterstitialAllowed reads together with the stored first-run
 * state and the time of the last show.
 */
#include "services/AdsManager.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/core/Log.h"
#include "platform/clients/Services.h"
#include "platform/data/Settings.h"
#include "platform/core/Time.h"
#include "services/AnalyticsEvents.h"
#include "services/PreferenceKeys.h"

namespace easel::game {

namespace {
// Function-local static, so the handler exists from the first call whatever the static
// initialization order, and it belongs to no single AdsManager. It starts empty.
AdsManager::RainbowRewardHandler& RainbowHandler() {
    static AdsManager::RainbowRewardHandler handler;
    return handler;
}
}  // namespace

static TypeRegistrar reg([] {
    TypeRegistry::Register<AdsManager, Behaviour>("AdsManager");
    Fields<AdsManager>()
        .Field("interstitialAdUnitId", &AdsManager::interstitialAdUnitId)
        .Field("rewardedAdUnitId", &AdsManager::rewardedAdUnitId)
        .Field("bannerAdUnitId", &AdsManager::bannerAdUnitId);
    TypeRegistry::Operation<AdsManager>("FirstTimeStart", &AdsManager::FirstTimeStart);
    TypeRegistry::Operation<AdsManager>("TryToShowInterstitialAd", &AdsManager::TryToShowInterstitialAd);
    TypeRegistry::Operation<AdsManager>("ShowRewardedAd", &AdsManager::ShowRewardedAd);
    // The load-failure handlers pass "LoadInterstitial" and "LoadRewardedAd" to Invoke as text, so
    // these names and those strings must change together.
    TypeRegistry::Operation<AdsManager>("LoadInterstitial", &AdsManager::LoadInterstitial);
    TypeRegistry::Operation<AdsManager>("LoadRewardedAd", &AdsManager::LoadRewardedAd);
});

void AdsManager::SetRainbowRewardHandler(RainbowRewardHandler handler) { RainbowHandler() = std::move(handler); }

// Doubles per failure: 1 gives 2 s, 3 gives 8 s, and 6 or more gives 64 s. The clamp also keeps
// the shift valid for a negative or very large count.
float AdsManager::RetryDelaySeconds(int failures) {
    const int exponent = std::clamp(failures, 0, MaxRetryExponent);
    return static_cast<float>(1 << exponent);
}

void AdsManager::Awake() {
    if (instance && instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    instance = this;
    const Settings& s = Settings::Current();
    // An empty setting leaves the authored identifier in place, decided separately for each unit.
    if (!s.adInterstitialUnitId.empty()) interstitialAdUnitId = s.adInterstitialUnitId;
    if (!s.adRewardedUnitId.empty()) rewardedAdUnitId = s.adRewardedUnitId;
    if (!s.adBannerUnitId.empty()) bannerAdUnitId = s.adBannerUnitId;
}

void AdsManager::Start() {
    if (Engine* e = Engine::Current()) e->DontDestroyOnLoad(gameObject());
    AdvertisingClient& client = Services::advertising();
    // Subscribed before Initialize so that a completion signalled during that call is still
    // received.
    subscriptions_.push_back(client.initialized.Subscribe([this] {
        InitializeInterstitialAds();
        InitializeRewardedAds();
        InitializeBannerAds();
    }));
    client.Initialize(Settings::Current().adSdkKey);
}

// Starts the timer only while the stored value is 1. Until that value changes, InterstitialAllowed
// refuses interstitials on level 1.
void AdsManager::FirstTimeStart() {
    if (Services::preferences().GetInt(prefkeys::kFirstAds) != 1) return;
    InvokeAfter(FirstAdsSeconds, [] {
        Services::preferences().SetInt(prefkeys::kFirstAds, 2);
        Log::Info("FirstAd 2");
    });
}

bool AdsManager::InterstitialAllowed() const {
    const Preferences& prefs = Services::preferences();
    if (prefs.GetInt(prefkeys::kLevel) == 1 && prefs.GetInt(prefkeys::kFirstAds) == 1) return false;
    // The limit is inclusive: after a show at 40 s the next one is allowed from 75 s.
    return Time::timeAsDouble() >= static_cast<double>(lastInterstitialShownTime) + InterstitialInterval &&
           !isRewardedBlockInterstitial;
}

void AdsManager::TryToShowInterstitialAd() {
    Log::Info("ZZZ: " + std::to_string(Services::preferences().GetInt(prefkeys::kLevel)));
    if (!InterstitialAllowed()) return;
    AdvertisingClient& client = Services::advertising();
    if (!client.IsInterstitialReady(interstitialAdUnitId)) return;
    client.ShowInterstitial(interstitialAdUnitId);
    // The clock restarts when the show is requested, not when displayed fires, so a display that
    // fails also uses up the interval. A refusal or an advert that is not ready returns earlier
    // and leaves the clock unchanged.
    lastInterstitialShownTime = Time::time();
}

void AdsManager::ShowRewardedAd() {
    AdvertisingClient& client = Services::advertising();
    if (client.IsRewardedAdReady(rewardedAdUnitId)) client.ShowRewardedAd(rewardedAdUnitId);
}

void AdsManager::InitializeInterstitialAds() {
    auto& ev = Services::advertising().interstitialEvents;
    subscriptions_.push_back(ev.loaded.Subscribe([this](const AdInfo&) {
        AnalyticsEvents::VideoAdsAvailable(AdFormat::Interstitial, true);
        Log::Info("reported event: video_ads_available");
        retryAttempt = 0;
    }));
    subscriptions_.push_back(ev.loadFailed.Subscribe([this](const std::string&, const AdError&) {
        AnalyticsEvents::VideoAdsAvailable(AdFormat::Interstitial, false);
        // Counted before the delay is computed, so the first failure waits 2 s rather than 1 s.
        ++retryAttempt;
        Invoke("LoadInterstitial", RetryDelaySeconds(retryAttempt));
    }));
    subscriptions_.push_back(ev.displayed.Subscribe(
        [](const AdInfo&) { AnalyticsEvents::VideoAdsStarted(AdFormat::Interstitial); }));
    // Reloads at once, without the growing delay and without changing retryAttempt.
    subscriptions_.push_back(ev.displayFailed.Subscribe([this](const AdInfo&, const AdError&) { LoadInterstitial(); }));
    subscriptions_.push_back(ev.clicked.Subscribe([](const AdInfo&) {}));
    subscriptions_.push_back(ev.hidden.Subscribe([this](const AdInfo&) {
        AnalyticsEvents::VideoAdsWatch(AdFormat::Interstitial);
        Log::Info("reported event: video_ads_watch");
        LoadInterstitial();
    }));
    // Comes last so that the result of the first load finds the handlers attached.
    LoadInterstitial();
}

void AdsManager::LoadInterstitial() { Services::advertising().LoadInterstitial(interstitialAdUnitId); }

void AdsManager::InitializeRewardedAds() {
    AdvertisingClient& client = Services::advertising();
    auto& ev = client.rewardedEvents;
    subscriptions_.push_back(ev.loaded.Subscribe([this](const AdInfo&) {
        AnalyticsEvents::VideoAdsAvailable(AdFormat::Rewarded, true);
        rewardedRetryAttempt = 0;
    }));
    subscriptions_.push_back(ev.loadFailed.Subscribe([this](const std::string&, const AdError&) {
        AnalyticsEvents::VideoAdsAvailable(AdFormat::Rewarded, false);
        ++rewardedRetryAttempt;
        Invoke("LoadRewardedAd", RetryDelaySeconds(rewardedRetryAttempt));
    }));
    subscriptions_.push_back(
        ev.displayed.Subscribe([](const AdInfo&) { AnalyticsEvents::VideoAdsStarted(AdFormat::Rewarded); }));
    subscriptions_.push_back(ev.displayFailed.Subscribe([this](const AdInfo&, const AdError&) { LoadRewardedAd(); }));
    subscriptions_.push_back(ev.clicked.Subscribe([](const AdInfo&) {}));
    // Closing reports a watch whether or not a reward was paid; the reward arrives separately
    // through rewardReceived.
    subscriptions_.push_back(ev.hidden.Subscribe([this](const AdInfo&) {
        AnalyticsEvents::VideoAdsWatch(AdFormat::Rewarded);
        LoadRewardedAd();
    }));
    subscriptions_.push_back(client.rewardReceived.Subscribe([this](const AdInfo&, const AdReward&) { OnReward(); }));
    subscriptions_.push_back(ev.revenuePaid.Subscribe([](const AdInfo&) {}));
    LoadRewardedAd();
}

void AdsManager::LoadRewardedAd() { Services::advertising().LoadRewardedAd(rewardedAdUnitId); }

void AdsManager::InitializeBannerAds() {
    AdvertisingClient& client = Services::advertising();
    auto& ev = client.bannerEvents;
    subscriptions_.push_back(ev.loaded.Subscribe([this](const AdInfo&) {
        Log::Info("Banner ad loaded");
        Services::advertising().ShowBanner(bannerAdUnitId);
    }));
    // Only logged: unlike the other two units, no retry is scheduled here.
    subscriptions_.push_back(ev.loadFailed.Subscribe([](const std::string&, const AdError& error) {
        Log::Info(std::string("Banner ad failed to load with error code: ") + AdErrorCodeName(error.code));
    }));
    subscriptions_.push_back(ev.clicked.Subscribe([](const AdInfo&) { Log::Info("Banner ad clicked"); }));
    subscriptions_.push_back(ev.revenuePaid.Subscribe([](const AdInfo&) { Log::Info("Banner ad revenue paid"); }));
    client.CreateBanner(bannerAdUnitId, BannerPosition::BottomCenter, Color{0, 0, 0, 1});
}

// The count lets blocks overlap. With rewards at 0 s and 10 s it reaches 2; at 15 s it drops to 1
// and the flag stays set, and at 25 s it reaches 0 and the flag clears. Clearing the flag outright
// would end the second block 10 s early.
Routine AdsManager::RewardBlock() {
    isRewardedBlockInterstitial = true;
    ++rewardBlocks_;
    co_await WaitSeconds{RewardedBlockSeconds};
    --rewardBlocks_;
    // A later reward's block may still be running: interstitials stay held back until it ends.
    isRewardedBlockInterstitial = rewardBlocks_ > 0;
}

// The block starts even when no handler is registered, and the handler's bool result is ignored.
void AdsManager::OnReward() {
    StartRoutine(RewardBlock());
    if (RainbowRewardHandler& grant = RainbowHandler(); grant) grant();
}

}  // namespace easel::game
