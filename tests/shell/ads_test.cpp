// Advertising rules: the interstitial interval, the first-run block, the rewarded block and
// the load retry delays; and the advert events reported to analytics.
#include "ShellFixture.h"
#include "services/AdsManager.h"

using namespace easel;
using namespace easel::game;

namespace {

// Runs an AdsManager against the fixture's local advertising client, with time moved on by
// stepping frames, so waits of minutes cost nothing. StartAds seeds the preferences, sets the
// client's load delay and creates the manager; RequestShows then asks for an interstitial and
// reports whether one appeared. The tests place such requests just inside and just outside each
// waiting period. The advert events are read back from the journal, which is cleared between
// phases.
class AdsTest : public shelltest::ShellTest {
protected:
    // The defaults keep the first-run block out of the way, since it refuses only level 1 with
    // FirstAds 1. The unit ids are assigned after AddComponent but before the first Step, so they
    // are in place when that frame runs.
    void StartAds(int level = 2, int firstAds = 2) {
        prefs().SetInt("level", level);
        prefs().SetInt("FirstAds", firstAds);
        ads->SetLoadDelay(1.0f);
        manager = engine->activeScene().CreateObject("Ads")->AddComponent<AdsManager>();
        manager->interstitialAdUnitId = "0123456789abcdef";
        manager->rewardedAdUnitId = "fedcba9876543210";
        manager->bannerAdUnitId = "00112233445566aa";
        Step();
    }
    // Asks for an interstitial and tells whether one went on screen (then closes it).
    bool RequestShows() {
        manager->TryToShowInterstitialAd();
        // Sampled before the close below, after which IsShowing could no longer tell whether the
        // request was granted.
        const bool shown = ads->IsShowing();
        if (shown) {
            Step();
            ads->Close();
            Step();
        }
        return shown;
    }
    AdsManager* manager = nullptr;
};

TEST_F(AdsTest, RetryDelayTable) {
    // The delay is 2 to the power of the failure count, capped at 64 s: 5 failures give 32, 6 give
    // 64, and 8 give 64 rather than 256.
    const float expected[] = {1, 2, 4, 8, 16, 32, 64, 64, 64};
    for (int failures = 0; failures < 9; ++failures)
        EXPECT_EQ(AdsManager::RetryDelaySeconds(failures), expected[failures]) << failures;
}

TEST_F(AdsTest, IntervalBetweenInterstitials) {
    StartAds();
    StepSeconds(5);
    // With an advert loaded, the refusal that follows can come only from the interval and not from
    // an empty slot.
    ASSERT_TRUE(ads->IsInterstitialReady(manager->interstitialAdUnitId));
    EXPECT_FALSE(RequestShows()) << "none in the first 35 s of the run";
    EXPECT_TRUE(capture->Contains("ZZZ: 2"));
    StepSeconds(31);
    EXPECT_TRUE(RequestShows()) << "36 s after start";
    StepSeconds(20);
    EXPECT_FALSE(RequestShows()) << "20 s after the last one";
    // 20 + 15.5 puts this request 35.5 s after the last advert but only 15.5 s after the refused
    // one, so a refusal must not restart the interval.
    StepSeconds(15.5);
    EXPECT_TRUE(RequestShows()) << "35 s after the last one";
}

TEST_F(AdsTest, FirstRunBlocksLevelOneOnly) {
    struct Case {
        int level;
        int firstAds;
        bool granted;
    };
    const Case cases[] = {{1, 1, false}, {2, 1, true}, {1, 2, true}};
    for (const Case& c : cases) {
        // Each case gets a new engine and client, because a manager left from the case before
        // would make the new one remove itself. The fixture's ads pointer has to follow the new
        // client.
        engine = std::make_unique<Engine>();
        engine->AddSystem(std::make_unique<ServiceClientsSystem>());
        ads = Services::SetAdvertising(std::make_unique<LocalAdvertisingClient>());
        StartAds(c.level, c.firstAds);
        // 40 s is past the 35 s interval, which leaves the first-run rule as the one that decides.
        StepSeconds(40);
        EXPECT_EQ(RequestShows(), c.granted) << "level " << c.level << ", FirstAds " << c.firstAds;
    }
}

TEST_F(AdsTest, RewardBlocksInterstitialsForFifteenSeconds) {
    StartAds();
    StepSeconds(40);
    int granted = 0;
    AdsManager::SetRainbowRewardHandler([&granted] {
        ++granted;
        return true;
    });
    ASSERT_TRUE(ads->IsRewardedAdReady(manager->rewardedAdUnitId));
    manager->ShowRewardedAd();
    Step();
    ASSERT_TRUE(ads->Close());
    Step();
    EXPECT_EQ(granted, 1) << "the rainbow ink is granted";
    EXPECT_TRUE(manager->isRewardedBlockInterstitial);
    // No interstitial has been shown and the start is over 40 s back, so the interval is already
    // met. 14 s falls inside the 15 s block, and the further 1.2 s makes 15.2, just outside it.
    StepSeconds(14);
    EXPECT_FALSE(RequestShows());
    StepSeconds(1.2);
    EXPECT_FALSE(manager->isRewardedBlockInterstitial);
    EXPECT_TRUE(RequestShows());
    // The handler is set on the class and refers to the local counter, so it is emptied before
    // that counter goes out of scope.
    AdsManager::SetRainbowRewardHandler({});
}

TEST_F(AdsTest, ASecondRewardKeepsInterstitialsBlockedForItsOwnFifteenSeconds) {
    StartAds();
    StepSeconds(40);
    auto reward = [&] {
        StepSeconds(2);  // the next rewarded advert loads
        ASSERT_TRUE(ads->IsRewardedAdReady(manager->rewardedAdUnitId));
        manager->ShowRewardedAd();
        Step();
        ASSERT_TRUE(ads->Close());
        Step();
    };
    reward();
    StepSeconds(8);
    reward();  // about 10 s after the first
    // Now about 16 s after the first reward and 6 s after the second. A timer left from the first
    // reward must not lift the block; 10 s more makes 16 s after the second, when it has ended.
    StepSeconds(6);  // the first block is over, the second is not
    EXPECT_TRUE(manager->isRewardedBlockInterstitial);
    EXPECT_FALSE(RequestShows());
    StepSeconds(10);
    EXPECT_FALSE(manager->isRewardedBlockInterstitial);
    EXPECT_TRUE(RequestShows());
}

TEST_F(AdsTest, LoadFailuresRetryWithCappedDoubling) {
    ads->SetFailLoads(true);
    // With no load delay, the gaps between failures are the retry delays alone.
    ads->SetLoadDelay(0);
    std::vector<double> failedAt;
    auto sub = ads->interstitialEvents.loadFailed.Subscribe(
        [&](const std::string&, const AdError&) { failedAt.push_back(engine->time().time); });
    prefs().SetInt("level", 2);
    manager = engine->activeScene().CreateObject("Ads")->AddComponent<AdsManager>();
    manager->interstitialAdUnitId = "0123456789abcdef";
    // Failures fall at about 0, 2, 6, 14, 30, 62, 126 and 190 s, so 191 s holds the eight needed
    // for seven gaps.
    StepSeconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
    ASSERT_GE(failedAt.size(), 8u);
    // Starts at 2 and not 1 because the first failure is already counted when its delay is worked
    // out. The tolerance of 2.5 frames is there because a wait can end only on a frame.
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(failedAt[i + 1] - failedAt[i], expected[i], 2.5 * kDt) << "after failure " << i + 1;
    EXPECT_EQ(manager->retryAttempt, static_cast<int>(failedAt.size()));
    ads->SetFailLoads(false);
    // Longer than the 64 s cap, so a retry is sure to fall within it whatever point the current
    // wait has reached.
    StepSeconds(65);
    EXPECT_EQ(manager->retryAttempt, 0) << "a successful load resets the count";
}

TEST_F(AdsTest, AdvertEventsAreReported) {
    StartAds();
    StepSeconds(2);
    EXPECT_EQ(JournalOf("event video_ads_available"),
              (std::vector<std::string>{R"(event video_ads_available {"ad_type":"interstitial","result":"success"})",
                                        R"(event video_ads_available {"ad_type":"rewarded","result":"success"})"}));
    journal.clear();
    manager->ShowRewardedAd();
    Step();
    ads->Close();
    Step();
    EXPECT_EQ(JournalOf("event video_ads_"),
              (std::vector<std::string>{R"(event video_ads_started {"ad_type":"rewarded"})",
                                        R"(event video_ads_watch {"ad_type":"rewarded","result":"watched"})"}));
    journal.clear();
    // Clears both the 35 s interval and the 15 s block left by the rewarded advert just watched.
    StepSeconds(36);
    ASSERT_TRUE(RequestShows());
    StepSeconds(1.1);  // the replacement's load delay
    std::vector<std::string> interstitial;
    // Rewarded adverts report under the same prefix, so their events are filtered out before the
    // order is compared.
    for (const std::string& e : JournalOf("event video_ads_"))
        if (e.find("\"interstitial\"") != std::string::npos) interstitial.push_back(e);
    EXPECT_EQ(interstitial,
              (std::vector<std::string>{R"(event video_ads_started {"ad_type":"interstitial","result":"started"})",
                                        R"(event video_ads_watch {"ad_type":"interstitial","result":"watched"})",
                                        R"(event video_ads_available {"ad_type":"interstitial","result":"success"})"}))
        << "closing loads the next one at once";
    EXPECT_TRUE(capture->Contains("Banner ad loaded"));
}

TEST_F(AdsTest, SecondManagerRemovesItself) {
    StartAds();
    AdsManager* second = engine->activeScene().CreateObject("Ads 2")->AddComponent<AdsManager>();
    Step();
    // The first manager stays the instance and the newcomer's whole object goes, not just its
    // component, so the second pointer must not be followed after the Step.
    EXPECT_EQ(AdsManager::instance.get(), manager);
    EXPECT_EQ(engine->activeScene().Find("Ads 2"), nullptr);
    (void)second;
}

}  // namespace
