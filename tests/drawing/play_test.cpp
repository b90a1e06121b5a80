// The game as the executable starts it, played by the scripted painter: level 1 from the boot
// scene, a picture of two inks drawn by finger on the open draw area, three VIPs queueing,
// the first haggling once and buying, and its gold pile paying the agreed price.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "customers/CustomerAI.h"
#include "customers/CustomerEmojiManager.h"
#include "drawing/DrawArea.h"
#include "drawing/DrawingBot.h"
#include "drawing/LineRainbowMixer.h"
#include "platform/clients/LocalAdvertisingClient.h"
#include "platform/clients/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataFolder.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/WorldText.h"
#include "player/CameraFollow.h"
#include "player/Player.h"
#include "shell/GameRuntime.h"
#include "tests/support/RuntimeFixture.h"

namespace easel::game::test {
namespace {

class PaintAndSell : public RuntimeFixture {
};

TEST_F(PaintAndSell, FingerPaintedPictureIsSoldToTheFirstVipForTheAgreedPrice) {
    Engine& e = StartAtLevelOne(11).engine();
    ASSERT_EQ(e.activeScene().buildIndex(), 1);

    auto* bot = CreateGameObject("Bot")->AddComponent<DrawingBot>();
    bot->quitWhenDone = false;

    int firstOffer = 0, offers = 0, largestQueue = 0, vipsSeen = 0;
    std::set<const CustomerAI*> vips;
    bool linesChecked = false, blackLine = false, rainbowLine = false, heart = false, happy = false;
    bool bubbleShowsOffer = false;
    int linePoints = 0;
    for (int frame = 0; frame < 60 * 150 && !bot->done(); ++frame) {
        e.Step(1.0f / 60);
        for (DrawArea* area : FindObjectsOfType<DrawArea>())
            largestQueue = std::max(largestQueue, static_cast<int>(area->myVipList.size()));
        for (CustomerAI* c : FindObjectsOfType<CustomerAI>()) {
            if (!c->VIP) continue;
            vips.insert(c);
            if (c->offerMoney > 0 && firstOffer == 0) {
                firstOffer = c->offerMoney;
                ++offers;
            }
            if (const CustomerEmojiManager* moods = c->customerEmojiManager.get(); moods && moods->emojis.size() == 4) {
                heart = heart || moods->emojis[CustomerEmojiManager::Love]->activeSelf();
                happy = happy || moods->emojis[CustomerEmojiManager::Happy]->activeSelf();
            }
            if (c->offerVipCanvas && c->offerVipCanvas->activeSelf() && c->offerText)
                bubbleShowsOffer = bubbleShowsOffer || c->offerText->text == std::to_string(c->offerMoney);
        }
        // Once the turn is over the strokes are lines on the painting that waits for its buyer.
        if (!linesChecked && bot->step() == DrawingBot::Step::WaitForVip) {
            for (DrawArea* area : FindObjectsOfType<DrawArea>()) {
                if (!area->newDrawPlaneParent) continue;
                for (LineRenderer* line : area->newDrawPlaneParent->GetComponentsInChildren<LineRenderer>()) {
                    linePoints += line->positionCount();
                    if (line->gameObject().GetComponent<LineRainbowMixer>()) rainbowLine = true;
                    else if (line->colorGradient.Evaluate(0).r < 0.2f) blackLine = true;
                }
                linesChecked = true;
            }
        }
    }
    vipsSeen = static_cast<int>(vips.size());
    ASSERT_TRUE(bot->done());
    EXPECT_FALSE(bot->failed());
    EXPECT_GT(bot->pixelsPainted(), 100);
    EXPECT_TRUE(linesChecked);
    EXPECT_TRUE(blackLine) << "a stroke in black";
    EXPECT_TRUE(rainbowLine) << "a stroke in rainbow ink";
    EXPECT_GE(linePoints, bot->pixelsPainted());
    EXPECT_EQ(largestQueue, 3) << "one VIP per queue position";
    EXPECT_GE(vipsSeen, 4) << "three called, a fourth sent to the last place as the first walked up";
    // One ask for more: the agreed price is the first offer raised by 20 %.
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(heart) << "the VIP looks at the painting with a heart";
    EXPECT_TRUE(bubbleShowsOffer) << "the price bubble shows the offer";
    EXPECT_TRUE(happy) << "the buyer is happy";
    EXPECT_EQ(bot->agreedPrice(), CustomerAI::RaisedOffer(firstOffer));
    ASSERT_TRUE(Player::Instance);
    EXPECT_EQ(Player::Instance->wallet(), bot->walletBeforeSale() + bot->agreedPrice());
}

// A turn asked for while the camera is busy (a guide's camera move) begins once the camera is
// free, while the painter still stands on the area: it need not step off and on again.
TEST_F(PaintAndSell, APainterWhoStopsWhileTheCameraIsBusyGetsTheTurnWhenItIsFree) {
    Engine& e = StartAtLevelOne(11).engine();
    LogCapture log;
    auto* bot = CreateGameObject("Bot")->AddComponent<DrawingBot>();
    bot->quitWhenDone = false;
    e.Step(1.0f / 60);
    CameraFollow* camera = FindObjectOfType<CameraFollow>();
    ASSERT_NE(camera, nullptr);
    camera->followStop = true;  // a guide's camera move while the painter walks on
    float waited = 0;
    for (int frame = 0; frame < 60 * 30 && bot->step() != DrawingBot::Step::Paint && !bot->failed(); ++frame) {
        e.Step(1.0f / 60);
        if (bot->step() == DrawingBot::Step::WaitForCanvas) waited += 1.0f / 60;
        if (waited > 0.5f) camera->followStop = false;  // the move is over
    }
    EXPECT_EQ(bot->step(), DrawingBot::Step::Paint) << "the painter never got a turn";
    EXPECT_FALSE(log.Contains("bot: no drawing turn began; stepping off the draw area and on again"));
}

// A player who does not watch adverts paints the whole picture in black and still sells it.
TEST_F(PaintAndSell, WithoutAdvertsThePictureIsBlackAndStillSold) {
    Engine& e = StartAtLevelOne(11).engine();
    LogCapture log;
    auto* bot = CreateGameObject("Bot")->AddComponent<DrawingBot>();
    bot->quitWhenDone = false;
    bot->watchAdverts = false;
    for (int frame = 0; frame < 60 * 150 && !bot->done(); ++frame) e.Step(1.0f / 60);
    ASSERT_TRUE(bot->done());
    EXPECT_FALSE(bot->failed());
    EXPECT_GT(bot->agreedPrice(), 0);
    EXPECT_FALSE(log.ContainsSubstring("rainbow ink"));
    auto* ads = dynamic_cast<LocalAdvertisingClient*>(&Services::advertising());
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->shows(AdFormat::Rewarded), 0) << "the rainbow colour was tapped";
}


// A level started directly at level 2 on a fresh game, the guide not yet past its first
// drawing, hides its only draw area (the spray area): the painter says so and gives up at
// once instead of waiting out the run. Past the guide, as `--bot draw-and-sell --scene 2`
// starts, the same level sells a sprayed picture.
TEST_F(PaintAndSell, AtLevelTwoThePainterNeedsTheGuidePastAndSaysSoOtherwise) {
    const std::string root = folder_;
    for (const bool seen : {false, true}) {
        SCOPED_TRACE(seen ? "past the guide" : "a fresh guide");
        guideSeen = seen;
        folder_ = root + (seen ? "/seen" : "/fresh");  // each a fresh game of its own
        std::filesystem::create_directories(folder_);
        GameRuntime& runtime = OpenRuntime(11);
        std::string error;
        ASSERT_TRUE(runtime.LoadScene(2, error)) << error;
        Engine& e = runtime.engine();
        auto* bot = CreateGameObject("Bot")->AddComponent<DrawingBot>();
        bot->quitWhenDone = false;
        bot->noAreaSeconds = 3;
        for (int frame = 0; frame < 60 * 150 && !bot->done(); ++frame) e.Step(1.0f / 60);
        ASSERT_TRUE(bot->done());
        if (!seen) {
            EXPECT_TRUE(bot->failed());
            EXPECT_EQ(bot->failure(), "no draw area is open to paint in");
            EXPECT_LT(e.time().time, 5.0) << "it gave up soon";
        } else {
            EXPECT_FALSE(bot->failed()) << bot->failure();
            EXPECT_GT(bot->agreedPrice(), 0);
        }
    }
    runtime_.reset();
    folder_ = root;
}

}  // namespace
}  // namespace easel::game::test
