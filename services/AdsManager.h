#pragma once
// Decides when adverts are shown, through the advertising mediation client
// (Services::advertising()): interstitials at natural breaks, one rewarded advert that buys
// the rainbow ink, and a banner at the bottom of the screen. Lives in the boot scene and is
// kept across every level load.
//
// Interstitial rules (TryToShowInterstitialAd): never during the very first run on level 1
// (stored "level" 1 while "FirstAds" holds 1, i.e. until 90 s after the first level choice);
// otherwise only when at least InterstitialInterval seconds of game time have passed since
// the last one was shown (the clock starts at 0, so none in the first 35 s) and no rewarded
// advert paid out in the last 15 s. A refused request is not remembered.
// Load failures are retried after 2, 4, 8, 16, 32, 64, 64, ... seconds per unit; a successful
// load resets that unit's count; a shown-and-closed or failed-to-show advert is replaced at once.
#include <functional>
#include <string>
#include <vector>

#include "platform/clients/AdvertisingClient.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Signal.h"

namespace easel::game {

class AdsManager : public Behaviour {
public:
    static inline Ref<AdsManager> instance;

    static constexpr float InterstitialInterval = 35.0f;  // seconds between two interstitials
    static constexpr float RewardedBlockSeconds = 15.0f;  // interstitials held back after a reward
    static constexpr float FirstAdsSeconds = 90.0f;       // the very first run's advert-free time
    static constexpr int MaxRetryExponent = 6;            // retry delays stop growing at 64 s

    float lastInterstitialShownTime = 0;  // game seconds since start of the last interstitial shown
    // Unit identifiers at the mediation service. Authored; the build settings replace them
    // when they are set there.
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string bannerAdUnitId;
    int retryAttempt = 0;          // consecutive interstitial load failures
    int rewardedRetryAttempt = 0;  // consecutive rewarded load failures
    bool isRewardedBlockInterstitial = false;

    // The draw area's rainbow colour button registers here (one handler; a new one replaces
    // the old, an empty one clears it) to be granted the rainbow ink when a rewarded advert
    // pays out. Without one, a reward only blocks interstitials. Whoever registers clears it
    // when it goes, since the handler outlives scenes.
    using RainbowRewardHandler = std::function<bool()>;
    static void SetRainbowRewardHandler(RainbowRewardHandler handler);

    void Awake() override;
    void Start() override;

    // On the very first start: 90 s later "FirstAds" becomes 2 (debug line "FirstAd 2").
    void FirstTimeStart();
    void TryToShowInterstitialAd();
    void ShowRewardedAd();

    void InitializeInterstitialAds();
    void LoadInterstitial();
    void InitializeRewardedAds();
    void LoadRewardedAd();
    void InitializeBannerAds();

    // The delay before the next load after `failures` consecutive failures (1 -> 2 s).
    static float RetryDelaySeconds(int failures);
    // Whether the interstitial rules allow a show now (without looking at readiness).
    bool InterstitialAllowed() const;

private:
    Routine RewardBlock();
    void OnReward();
    std::vector<Subscription> subscriptions_;
    int rewardBlocks_ = 0;  // live block routines; only for tests and diagnostics
};

}  // namespace easel::game
