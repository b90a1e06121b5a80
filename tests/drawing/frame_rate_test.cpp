// The scripted painter at a coarse frame rate, as on a slow machine or in a fast simulation:
// its round takes the same game time as at 60 Hz, and a VIP's offer whose zone the player
// walks into on another errand is answered instead of freezing the player for good.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/VipPainting.h"
#include "customers/CustomerAI.h"
#include "customers/ShopLoopBot.h"
#include "drawing/DrawingBot.h"
#include "platform/core/Engine.h"
#include "player/JoystickSteering.h"
#include "player/Player.h"
#include "shell/CanvasManager.h"
#include "tests/support/RuntimeFixture.h"

namespace easel::game::test {
namespace {

class CoarseFrames : public RuntimeFixture {
protected:
    struct Round {
        bool done = false, failed = false;
        double seconds = 0;  // game seconds from the painter's start to the sale
        int pixels = 0;
    };
    // One painting round from a fresh start of level 1 with frames of `dt` seconds.
    Round PaintAndSell(float dt) {
        Engine& e = StartAtLevelOne(11).engine();
        auto* bot = CreateGameObject("Bot")->AddComponent<DrawingBot>();
        bot->quitWhenDone = false;
        const double start = e.time().time;
        for (int i = 0; i < static_cast<int>(150 / dt) && !bot->done(); ++i) e.Step(dt);
        return {bot->done(), bot->failed(), e.time().time - start, bot->pixelsPainted()};
    }
    // The next start of the game on a data folder of its own.
    void FreshFolder() {
        runtime_.reset();
        std::filesystem::remove_all(folder_);
        char tmpl[] = "/tmp/easel-play-XXXXXX";
        folder_ = mkdtemp(tmpl);
    }
};

TEST_F(CoarseFrames, APaintingRoundTakesTheSameGameTimeAt20HzAsAt60Hz) {
    const Round fine = PaintAndSell(1.0f / 60);
    FreshFolder();
    const Round coarse = PaintAndSell(0.05f);
    ASSERT_TRUE(fine.done && coarse.done);
    EXPECT_FALSE(fine.failed);
    EXPECT_FALSE(coarse.failed);
    // The painter's pauses and strokes are game seconds: three times fewer frames, not three
    // times longer.
    EXPECT_NEAR(coarse.seconds, fine.seconds, 0.15 * fine.seconds) << "60 Hz: " << fine.seconds << " s";
    EXPECT_NEAR(coarse.pixels, fine.pixels, 0.1 * fine.pixels) << "the same strokes, sampled less often";
}

TEST_F(CoarseFrames, AnOfferOpenedInPassingIsAnsweredByTheWholeLevelPlayer) {
    constexpr float dt = 0.05f;
    Engine& e = StartAtLevelOne(11).engine();
    // A painter whose round ends while its VIP walks up (as one that gave up waiting).
    auto* painter = CreateGameObject("Painter")->AddComponent<DrawingBot>();
    painter->quitWhenDone = false;
    CustomerAI* vip = nullptr;
    for (int i = 0; i < static_cast<int>(120 / dt) && !vip; ++i) {
        e.Step(dt);
        if (painter->step() == DrawingBot::Step::WaitForVip)
            for (CustomerAI* c : FindObjectsOfType<CustomerAI>())
                if (c->VIP && c->playerOfferArea && c->playerOfferArea->activeSelf()) vip = c;
    }
    ASSERT_NE(vip, nullptr) << "a VIP opened its offer zone";
    Ref<CustomerAI> vipRef(vip);
    Destroy(&painter->gameObject());
    ReleaseStick();
    e.Step(dt);

    auto* player = CreateGameObject("LevelPlayer")->AddComponent<ShopLoopBot>();
    player->keepBuying = true;
    player->paintForVip = VipPaintingRounds();
    e.Step(dt);
    // On its way somewhere the player crosses the zone: the offer opens and the joystick goes.
    Player::Instance->transform().SetPosition(vip->playerOfferArea->transform().position());
    const CanvasManager* canvases = CanvasManager::Instance.get();
    ASSERT_TRUE(canvases && canvases->joystickCanvas && canvases->offerCanvas);
    bool offered = false;
    for (int i = 0; i < static_cast<int>(60 / dt) && player->drawingsSold() == 0; ++i) {
        e.Step(dt);
        offered = offered || canvases->offerCanvas->activeInHierarchy();
    }
    EXPECT_TRUE(offered) << "the offer came up";
    EXPECT_EQ(player->drawingsSold(), 1) << "the offer was answered, the VIP served and the gold collected";
    EXPECT_FALSE(canvases->offerCanvas->activeInHierarchy());
    EXPECT_TRUE(canvases->joystickCanvas->activeInHierarchy()) << "the player can walk again";
    EXPECT_TRUE(!vipRef || vipRef->paid);
}

}  // namespace
}  // namespace easel::game::test
