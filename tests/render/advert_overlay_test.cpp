// The test adverts as the player meets them: the full-screen panel takes every press and its
// close button closes the advert (paying a rewarded one); a banner's strip takes the presses
// on it and no others.
#include <gtest/gtest.h>

#include "frontend/TestAdvertOverlay.h"
#include "platform/clients/LocalAdvertisingClient.h"

namespace easel::test {
namespace {

// Drives a local advertising client and the overlay built on it without opening a window: ads are
// loaded and shown through the client, simulated time passes through Tick, and presses go to the
// overlay as points on a 540 x 1170 screen. HandlePress returns whether the press was taken, and
// blocking() tells a full-screen advert from a banner. Clicks and rewards are counted by
// subscribers to the client's events.
const Vec2 kScreen{540, 1170};

struct AdvertOverlayTest : ::testing::Test {
    LocalAdvertisingClient ads;
    // Holds the address of ads, so ads must stay declared above it: members are destroyed in
    // reverse order, and the client outlives the overlay.
    TestAdvertOverlay overlay{&ads};
    void Settle() {
        // 120 ticks of 0.02 s make 2.4 s.
        for (int i = 0; i < 120; ++i) ads.Tick(0.02f);  // past the 1 s load delay
    }
    void SetUp() override {
        ads.Initialize("local");
        Settle();
    }
};

TEST_F(AdvertOverlayTest, PanelTakesEveryPressAndItsCloseButtonPaysTheReward) {
    int rewards = 0, clicks = 0;
    auto r = ads.rewardReceived.Subscribe([&](const AdInfo&, const AdReward&) { ++rewards; });
    auto c = ads.rewardedEvents.clicked.Subscribe([&](const AdInfo&) { ++clicks; });
    ads.LoadRewardedAd("00000000000000a2");
    Settle();
    ads.ShowRewardedAd("00000000000000a2");
    Settle();
    ASSERT_TRUE(overlay.blocking());
    EXPECT_TRUE(overlay.HandlePress({100, 100}, kScreen)) << "the panel covers the game";
    Settle();
    // The press on the panel counted as a click on the advert but did not close it.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(overlay.blocking());
    const ScreenRect close = TestAdvertOverlay::CloseButtonRect(kScreen);
    EXPECT_TRUE(overlay.HandlePress((close.min + close.max) * 0.5f, kScreen));
    Settle();
    EXPECT_FALSE(overlay.blocking());
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(overlay.HandlePress({100, 100}, kScreen)) << "with nothing showing, presses reach the game";
}

TEST_F(AdvertOverlayTest, BannerStripTakesOnlyThePressesOnIt) {
    struct Case {
        BannerPosition position;
        Vec2 onIt, offIt;
    };
    // y grows upwards: 30 lies in the bottom strip, 1150 is 20 below the top edge.
    const Case cases[] = {
        {BannerPosition::BottomCenter, {270, 30}, {270, 600}},
        {BannerPosition::TopCenter, {270, 1150}, {270, 30}},
    };
    for (const Case& k : cases) {
        // A fresh client for each case, so no banner or click carries over.
        LocalAdvertisingClient client;
        TestAdvertOverlay o{&client};
        int clicks = 0;
        auto sub = client.bannerEvents.clicked.Subscribe([&](const AdInfo&) { ++clicks; });
        client.Initialize("local");
        client.CreateBanner("00000000000000a3", k.position, {0.2f, 0.2f, 0.2f, 1});
        client.ShowBanner("00000000000000a3");
        for (int i = 0; i < 120; ++i) client.Tick(0.02f);
        ASSERT_EQ(client.VisibleBanners(), std::vector<std::string>{"00000000000000a3"});
        EXPECT_FALSE(o.blocking()) << "a banner does not cover the game";
        EXPECT_FALSE(o.HandlePress(k.offIt, kScreen));
        EXPECT_TRUE(o.HandlePress(k.onIt, kScreen));
        client.Tick(0.02f);
        // Exactly one: the press off the strip added no click.
        EXPECT_EQ(clicks, 1);
        client.HideBanner("00000000000000a3");
        EXPECT_TRUE(client.VisibleBanners().empty());
        // The point taken a moment ago is let through once the banner is hidden.
        EXPECT_FALSE(o.HandlePress(k.onIt, kScreen));
    }
}

}  // namespace
}  // namespace easel::test
