/*
 * Drives the local advertising client through loads, shows, clicks and closes, and checks which
 * events come out and in what order. Calls such as a show change the client's state at once, while
 * their events wait for a Tick, so a test acts, steps time and then compares the log. EventLog
 * turns each event into a line of text, and its Take empties the list, so a comparison covers only
 * what came since the last one. Time moves only by the seconds handed to Tick, which makes the
 * frame counts exact.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/clients/LocalAdvertisingClient.h"

namespace easel {
namespace {

const std::string kInter = "1111111111111111";
const std::string kReward = "2222222222222222";
const std::string kBanner = "3333333333333333";
// One frame lasts a fiftieth of a second, so one second is 50 frames and half a second is 25.
constexpr float kDt = 0.02f;

// Subscribes to every event of the client and writes each as one text, in order.
struct EventLog {
    std::vector<std::string> events;
    // The handlers capture this, so the log must stay at one address for as long as they are
    // subscribed.
    std::vector<Subscription> subs;

    explicit EventLog(AdvertisingClient& c) {
        subs.push_back(c.initialized.Subscribe([this] { events.push_back("initialized"); }));
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
            // The lambdas below copy the name, because they run long after this loop's variable is
            // gone.
            const std::string n = AdFormatName(f);
            auto& e = c.events(f);
            subs.push_back(e.loaded.Subscribe([this, n](const AdInfo& i) { events.push_back(n + " loaded " + i.adUnitId); }));
            // A failed load hands over the bare unit id instead of an AdInfo. An empty id leaves
            // two spaces in a row in the text, as in "rewarded loadFailed  InvalidAdUnit".
            subs.push_back(e.loadFailed.Subscribe([this, n](const std::string& id, const AdError& err) {
                events.push_back(n + " loadFailed " + id + " " + AdErrorCodeName(err.code));
            }));
            subs.push_back(e.displayed.Subscribe([this, n](const AdInfo& i) { events.push_back(n + " displayed " + i.adUnitId); }));
            subs.push_back(e.displayFailed.Subscribe([this, n](const AdInfo& i, const AdError& err) {
                events.push_back(n + " displayFailed " + i.adUnitId + " " + AdErrorCodeName(err.code));
            }));
            subs.push_back(e.clicked.Subscribe([this, n](const AdInfo& i) { events.push_back(n + " clicked " + i.adUnitId); }));
            subs.push_back(e.hidden.Subscribe([this, n](const AdInfo& i) { events.push_back(n + " hidden " + i.adUnitId); }));
            subs.push_back(e.revenuePaid.Subscribe([this, n](const AdInfo& i) { events.push_back(n + " revenuePaid " + i.adUnitId); }));
        }
        subs.push_back(c.rewardReceived.Subscribe([this](const AdInfo& i, const AdReward& r) {
            events.push_back("reward " + i.adUnitId + " " + r.label + " " + std::to_string(r.amount));
        }));
    }
    // Returns the texts gathered so far and leaves an empty list. An event left untaken would turn
    // up in the next comparison.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

class LocalAdvertising : public ::testing::Test {
protected:
    // Must stay declared before the log: members are destroyed in reverse order, so the
    // subscriptions go while the client still exists.
    LocalAdvertisingClient ads;
    EventLog log{ads};

    // Brings the client to its initialised state with the default delay, for which a Tick of no
    // time is enough. Taking the event here keeps it out of the test's own expectations.
    void Init() {
        ads.Initialize("key");
        ads.Tick(0);
        ASSERT_EQ(log.Take(), std::vector<std::string>{"initialized"});
    }
    // Steps until the client's time reaches `seconds` more, in frames of kDt.
    void Run(float seconds) {
        // Rounds to the nearest frame, since the float division may land just under a whole number
        // and a plain cast would then lose a frame. Run(0.08f) gives 4 frames.
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) ads.Tick(kDt);
    }
    // Any format but Interstitial is loaded as rewarded. Call Init first, or the load fails; the
    // log is emptied unchecked, so that failure would show only later, when the advert is not
    // ready.
    void LoadReady(AdFormat format, const std::string& id) {
        if (format == AdFormat::Interstitial) ads.LoadInterstitial(id);
        else ads.LoadRewardedAd(id);
        Run(ads.loadDelay());
        log.Take();
    }
};

TEST_F(LocalAdvertising, InitialisationFinishesFromTickAfterItsDelay) {
    // The delay is five frames long: the four frames of Run(0.08f) fall short of it and the single
    // Tick after them reaches it.
    ads.SetInitializationDelay(0.1f);
    ads.Initialize("the-application-key");
    EXPECT_FALSE(ads.IsInitialized());
    EXPECT_TRUE(log.events.empty()) << "nothing is raised outside Tick";
    Run(0.08f);
    EXPECT_FALSE(ads.IsInitialized());
    ads.Tick(kDt);
    EXPECT_TRUE(ads.IsInitialized());
    EXPECT_EQ(log.Take(), std::vector<std::string>{"initialized"});
    // The second call neither raises the event again nor replaces the key given first.
    ads.Initialize("other");
    Run(1);
    EXPECT_TRUE(log.Take().empty()) << "initialised once";
    EXPECT_EQ(ads.sdkKey(), "the-application-key");
}

// The advert is ready on the first frame whose game time reaches the load delay.
TEST_F(LocalAdvertising, LoadCompletesAfterTheDelayInGameTime) {
    Init();
    // A load is finished only by a Tick, so a delay of 0 still takes one frame. A delay of 0.03 is
    // not reached after one frame (0.02) but is after two (0.04), and 0.5 takes 0.5 / 0.02 = 25
    // frames.
    struct Case {
        float delay;
        int readyOnFrame;  // 1-based frame of kDt
    } cases[] = {{0, 1}, {0.02f, 1}, {0.5f, 25}, {1.0f, 50}, {2.5f, 125}, {0.03f, 2}};
    for (const Case& c : cases) {
        // Each case has its own client, so that its request count starts from zero and no advert
        // is ready beforehand.
        LocalAdvertisingClient client;
        EventLog events(client);
        client.Initialize("k");
        client.Tick(0);
        events.Take();
        client.SetLoadDelay(c.delay);
        client.LoadInterstitial(kInter);
        client.LoadInterstitial(kInter);  // a second request while loading changes nothing
        int frame = 0;
        // The limit of 1000 frames, 20 seconds of game time, ends the loop with a failed check if
        // the advert never gets ready.
        while (!client.IsInterstitialReady(kInter) && frame < 1000) {
            client.Tick(kDt);
            ++frame;
        }
        EXPECT_EQ(frame, c.readyOnFrame) << "delay " << c.delay;
        EXPECT_EQ(events.Take(), std::vector<std::string>{"interstitial loaded " + kInter}) << "delay " << c.delay;
        client.LoadInterstitial(kInter);  // already ready: ignored
        client.Tick(10);
        EXPECT_TRUE(events.Take().empty());
        // Counts calls, not loads: the request made while loading and the one made when already
        // ready are included, though only one loaded event came.
        EXPECT_EQ(client.loadRequests(AdFormat::Interstitial), 3);
    }
}

TEST_F(LocalAdvertising, FailingLoadsReportTheirErrorAndRecover) {
    Init();
    // Without a second argument the failure is reported as NoFill, as the texts below show.
    ads.SetFailLoads(true);
    ads.LoadInterstitial(kInter);
    ads.LoadRewardedAd(kReward);
    Run(1);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"interstitial loadFailed " + kInter + " NoFill",
                                                    "rewarded loadFailed " + kReward + " NoFill"}));
    EXPECT_FALSE(ads.IsInterstitialReady(kInter));
    Run(5);
    EXPECT_TRUE(log.Take().empty()) << "interstitial and rewarded loads are not retried by the client";

    // A failure set while a load is pending applies to it; clearing it lets the next load succeed.
    ads.SetFailLoads(false);
    ads.LoadInterstitial(kInter);
    Run(0.5f);
    ads.SetFailLoads(true, AdErrorCode::NetworkTimeout);
    Run(0.5f);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"interstitial loadFailed " + kInter + " NetworkTimeout"});
    ads.SetFailLoads(false);
    ads.LoadInterstitial(kInter);
    Run(1);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"interstitial loaded " + kInter});
    EXPECT_TRUE(ads.IsInterstitialReady(kInter));
}

TEST_F(LocalAdvertising, LoadsBeforeInitialisationOrOfNoUnitFail) {
    // Init is left out on purpose. The empty id is reported before the missing initialisation
    // although it was requested second, so events need not follow the order of the requests.
    ads.LoadInterstitial(kInter);
    ads.LoadRewardedAd("");
    Run(1);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"rewarded loadFailed  InvalidAdUnit",
                                                    "interstitial loadFailed " + kInter + " NotInitialized"}));
    EXPECT_FALSE(ads.IsInterstitialReady(kInter));
}

TEST_F(LocalAdvertising, InterstitialShowsUntilThePlayerClosesIt) {
    Init();
    LoadReady(AdFormat::Interstitial, kInter);
    // The advert is on screen and no longer ready as soon as this call returns; only the displayed
    // and revenuePaid events wait for the next Tick.
    ads.ShowInterstitial(kInter);
    ASSERT_TRUE(ads.IsShowing());
    EXPECT_EQ(ads.showing()->format, AdFormat::Interstitial);
    EXPECT_EQ(ads.showing()->adUnitId, kInter);
    EXPECT_FALSE(ads.IsInterstitialReady(kInter)) << "a shown advert is used up";
    EXPECT_TRUE(log.events.empty());
    ads.Tick(kDt);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"interstitial displayed " + kInter, "interstitial revenuePaid " + kInter}));

    Run(30);  // stays on screen however long the player looks at it
    EXPECT_TRUE(ads.IsShowing());
    EXPECT_TRUE(ads.Click());
    EXPECT_TRUE(ads.Close());
    EXPECT_FALSE(ads.IsShowing());
    // With nothing on screen both calls return false and queue nothing, so the log below holds
    // just one clicked and one hidden.
    EXPECT_FALSE(ads.Close());
    EXPECT_FALSE(ads.Click());
    ads.Tick(kDt);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"interstitial clicked " + kInter, "interstitial hidden " + kInter}));
    EXPECT_EQ(ads.shows(AdFormat::Interstitial), 1);
}

TEST_F(LocalAdvertising, RewardedAdvertPaysOutWhenClosed) {
    Init();
    ads.SetReward({"Rainbow", 3});
    LoadReady(AdFormat::Rewarded, kReward);
    EXPECT_TRUE(ads.IsRewardedAdReady(kReward));
    ads.ShowRewardedAd(kReward);
    ads.Tick(kDt);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"rewarded displayed " + kReward, "rewarded revenuePaid " + kReward}));
    // Closing is what earns the reward, and the reward event comes before hidden. A hidden handler
    // can therefore count on the reward having been raised.
    ads.Close();
    ads.Tick(kDt);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"reward " + kReward + " Rainbow 3", "rewarded hidden " + kReward}));
}

TEST_F(LocalAdvertising, ShowThatCannotShowRaisesDisplayFailed) {
    Init();
    // The cases share one client and build on each other, so their order matters: the second
    // leaves a rewarded advert on screen and an interstitial loaded, and the third starts by
    // closing the one and uses the other.
    struct Case {
        const char* what;
        std::function<void(LocalAdvertisingClient&)> setup;
        std::vector<std::string> expected;
        // A show refused because another advert is on screen keeps the loaded interstitial for
        // later, while one that fails to display uses it up.
        bool readyAfter;
    } cases[] = {
        {"not loaded", [](LocalAdvertisingClient&) {},
         {"interstitial displayFailed " + kInter + " AdNotReady"}, false},
        {"another advert showing",
         [this](LocalAdvertisingClient& c) {
             c.LoadRewardedAd(kReward);
             c.LoadInterstitial(kInter);
             Run(1);
             c.ShowRewardedAd(kReward);
             // A Tick of no time raises the queued displayed events, so that Take can drop them
             // before the show under test.
             c.Tick(0);
             log.Take();
         },
         {"interstitial displayFailed " + kInter + " AdAlreadyShowing"}, true},
        {"display fails",
         [this](LocalAdvertisingClient& c) {
             // Closing queues the reward and hidden events of the rewarded advert; they are raised
             // during the Run below and dropped with the rest.
             c.Close();
             // The interstitial of the case before is still ready, so this request is ignored.
             c.LoadInterstitial(kInter);
             Run(1);
             c.Tick(0);
             log.Take();
             c.SetFailDisplays(true);
         },
         {"interstitial displayFailed " + kInter + " DisplayFailed"}, false},
    };
    for (const Case& c : cases) {
        c.setup(ads);
        ads.ShowInterstitial(kInter);
        ads.Tick(0);
        EXPECT_EQ(log.Take(), c.expected) << c.what;
        EXPECT_EQ(ads.IsInterstitialReady(kInter), c.readyAfter) << c.what;
    }
    // Three attempts were made, but a show that ends in displayFailed is not counted.
    EXPECT_EQ(ads.shows(AdFormat::Interstitial), 0);
}

TEST_F(LocalAdvertising, BannerAppearsWhenLoadedAndShown) {
    Init();
    // Creating a banner also starts its load, so no separate load call follows.
    ads.CreateBanner(kBanner, BannerPosition::BottomCenter, Color{0, 0, 0, 1});
    ASSERT_TRUE(ads.BannerPlacement(kBanner).has_value());
    EXPECT_EQ(ads.BannerPlacement(kBanner)->first, BannerPosition::BottomCenter);
    EXPECT_EQ(ads.BannerPlacement(kBanner)->second, (Color{0, 0, 0, 1}));
    // The wish to show is remembered: the banner turns visible when its load finishes, without a
    // second call.
    ads.ShowBanner(kBanner);
    EXPECT_FALSE(ads.IsBannerVisible(kBanner)) << "not loaded yet";
    Run(1);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"banner loaded " + kBanner, "banner revenuePaid " + kBanner}));
    EXPECT_TRUE(ads.IsBannerVisible(kBanner));
    EXPECT_TRUE(ads.ClickBanner(kBanner));
    ads.HideBanner(kBanner);
    EXPECT_FALSE(ads.IsBannerVisible(kBanner));
    EXPECT_FALSE(ads.ClickBanner(kBanner));
    ads.ShowBanner(kBanner);
    ads.Tick(0);
    // Hiding and showing again raises no event of its own, and the click on the hidden banner left
    // none either.
    EXPECT_EQ(log.Take(), std::vector<std::string>{"banner clicked " + kBanner}) << "revenue once per loaded banner";
    EXPECT_FALSE(ads.IsShowing()) << "a banner is not a full-screen advert";
}

TEST_F(LocalAdvertising, FailedBannerIsRetriedByTheClient) {
    Init();
    // Each Run(10) below is as long as the retry delay and so holds the outcome of exactly one
    // more attempt: a failure first, then a success once failing is switched off.
    ads.SetBannerRetryDelay(10);
    ads.SetFailLoads(true);
    ads.CreateBanner(kBanner, BannerPosition::BottomCenter, Color{0, 0, 0, 1});
    Run(1);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"banner loadFailed " + kBanner + " NoFill"});
    Run(10);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"banner loadFailed " + kBanner + " NoFill"});
    ads.SetFailLoads(false);
    Run(10);
    // There is no revenuePaid here because ShowBanner was never called; loading alone does not
    // pay.
    EXPECT_EQ(log.Take(), std::vector<std::string>{"banner loaded " + kBanner});
}

// A handler that shows an advert from inside an event: its events come with the next Tick.
TEST_F(LocalAdvertising, EventsQueuedByHandlersWaitForTheNextTick) {
    Init();
    Subscription s = ads.interstitialEvents.loaded.Subscribe([this](const AdInfo& i) { ads.ShowInterstitial(i.adUnitId); });
    ads.LoadInterstitial(kInter);
    // The load finishes on the last of these 50 frames. One frame more would already raise the
    // events of the show made in the handler, and the next check would find them in the log.
    Run(1);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"interstitial loaded " + kInter});
    EXPECT_TRUE(ads.IsShowing());
    ads.Tick(0);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"interstitial displayed " + kInter, "interstitial revenuePaid " + kInter}));
}

}  // namespace
}  // namespace easel
