// A player's first minutes, in the game as the executable starts it: the first press lands
// where the hint points, every price is in view and clear of the HUD at phone and desktop
// window sizes, the HUD shows only what the level has, and every level of the build list
// can be walked with the wallet carried over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/clients/Services.h"
#include "platform/data/DataFolder.h"
#include "platform/render/Camera.h"
#include "platform/render/SoundPlayer.h"
#include "platform/render/WorldText.h"
#include "platform/ui/InterfaceInput.h"
#include "platform/ui/InterfaceLayout.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "player/CameraFollow.h"
#include "player/Player.h"
#include "shell/CanvasManager.h"
#include "shell/GameRuntime.h"
#include "tests/support/RuntimeFixture.h"
#include "shell/UIManager.h"
#include "unlocks/LockedArea.h"

namespace easel::game::test {
namespace {

class FirstPlay : public RuntimeFixture {
protected:
    // Starts the game as `easel --data-dir <folder>` does, on a screen of `screen` pixels, and
    // plays until level 1 runs and its start panel has gone.
    // With guideSeen, the shop of a player past the first-time guide (everything shown).
    Engine& Start(Vec2 screen = {540, 1170}, bool seen = false) {
        runtime_ = std::make_unique<GameRuntime>();
        RuntimeOptions options;
        options.dataDir = folder_;
        options.seed = 7;
        options.guideSeen = seen;
        std::string error;
        EXPECT_TRUE(runtime_->Open(options, error)) << error;
        Engine& e = runtime_->engine();
        e.input().screenSize = screen;
        EXPECT_TRUE(runtime_->LoadScene(0, error)) << error;
        for (int i = 0; i < 600 && e.activeScene().buildIndex() != 1; ++i) Frame();
        EXPECT_EQ(e.activeScene().buildIndex(), 1);
        Frames(120);  // the "Ready!" panel
        return e;
    }
    void Frame() { runtime_->engine().Step(1.0f / 60); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    Engine& engine() { return runtime_->engine(); }
    // The pixel rectangle of a shown interface element, by object name.
    const UIElementLayout* Element(const std::string& name) {
        layout_ = BuildInterfaceLayout(engine(), engine().input().screenSize);
        for (const CanvasLayout& c : layout_)
            for (const UIElementLayout& e : c.elements)
                if (e.object->name == name) return &e;
        return nullptr;
    }

    std::vector<CanvasLayout> layout_;
};

TEST_F(FirstPlay, APressOnTheHintHandStartsTheJoystickAndWalks) {
    Start();
    const UIElementLayout* hand = Element("Hand");
    ASSERT_NE(hand, nullptr) << "the hint hand shows on the first start";
    const Vec2 press = (hand->rect.min + hand->rect.max) * 0.5f;
    const Vec3 before = Player::Instance->transform().position();

    Input& in = engine().input();
    in.FeedPointerDown(press);
    Frame();
    FloatingJoystick* stick = engine().GetSystem<InterfaceInput>()->activeJoystick();
    ASSERT_NE(stick, nullptr) << "the press reached the joystick";
    EXPECT_TRUE(stick->dragging());
    for (int i = 1; i <= 10; ++i) {
        in.FeedPointerMove(press + Vec2(0, 12.0f * static_cast<float>(i)));
        Frame();
    }
    Frames(50);
    in.FeedPointerUp(press + Vec2(0, 120));
    Frame();
    EXPECT_GT(Player::Instance->transform().position().z, before.z + 2) << "dragging up walked away from the camera";
    EXPECT_EQ(Element("Hand"), nullptr) << "and the hint went";
    EXPECT_EQ(Element("TutorialPanel"), nullptr);
}

// A tap that goes down and up within one frame (a quick click in the window) also takes the
// hint away: the panel stayed over the entrance, under the win panel too.
TEST_F(FirstPlay, AQuickTapTakesTheHintAway) {
    Start();
    ASSERT_NE(Element("TutorialPanel"), nullptr) << "the hint shows on the first start";
    Input& in = engine().input();
    in.FeedPointerDown(Vec2(270, 600));
    in.FeedPointerUp(Vec2(270, 600));
    Frame();
    Frame();
    EXPECT_EQ(Element("TutorialPanel"), nullptr);
    EXPECT_EQ(Element("Hand"), nullptr);
}

// A price as the default camera shows it: where on the screen, and how tall its digits are.
struct PriceOnScreen {
    std::string area;
    Vec3 at;       // pixels; z the depth in front of the camera
    float height;  // pixels
    int digits;
};

std::vector<PriceOnScreen> PricesInView() {
    std::vector<PriceOnScreen> out;
    const Camera* cam = Camera::main();
    if (!cam) return out;
    for (LockedArea* area : FindObjectsOfType<LockedArea>()) {
        const WorldText* text = area->lockedMoneyText.get();
        if (!text || !text->gameObject().activeInHierarchy() || area->IsUnlocked()) continue;
        const Transform& t = text->transform();
        const Vec3 up = t.rotation() * Vec3(0, 1, 0) * (text->DrawnSize(*cam) * 0.5f);
        const Vec3 c = cam->WorldToScreenPoint(t.position());
        const Vec3 top = cam->WorldToScreenPoint(t.position() + up);
        const Vec3 bottom = cam->WorldToScreenPoint(t.position() - up);
        out.push_back({area->gameObject().name, c, glm::length(Vec2(top) - Vec2(bottom)),
                       static_cast<int>(text->text.size())});
    }
    return out;
}

class PricesInViewAt : public FirstPlay, public ::testing::WithParamInterface<Vec2> {};

TEST_P(PricesInViewAt, EveryPriceIsOnScreenReadableAndClearOfTheHud) {
    const Vec2 screen = GetParam();
    Start(screen, true);  // the whole shop: on a fresh game the guide hides most of it
    // The first tap takes the start hint away; a tap without a drag does not walk.
    engine().input().FeedPointerDown(screen * 0.5f);
    Frame();
    engine().input().FeedPointerUp(screen * 0.5f);
    Frames(30);
    const std::vector<PriceOnScreen> prices = PricesInView();
    ASSERT_GE(prices.size(), 5u) << "the plain areas and the gate";
    layout_ = BuildInterfaceLayout(engine(), screen);
    const float margin = 0.04f * std::min(screen.x, screen.y);
    for (const PriceOnScreen& p : prices) {
        SCOPED_TRACE(p.area + " at " + std::to_string(p.at.x) + ", " + std::to_string(p.at.y));
        EXPECT_GT(p.at.z, 0) << "in front of the camera";
        // Digits are about 0.6 of their height wide: the whole number stays on the screen.
        const float halfWidth = 0.3f * p.height * static_cast<float>(p.digits);
        EXPECT_GE(p.at.x - halfWidth, 0.5f * margin);
        EXPECT_LE(p.at.x + halfWidth, screen.x - 0.5f * margin);
        EXPECT_GE(p.at.y, margin);
        EXPECT_LE(p.at.y, screen.y - margin);
        EXPECT_GE(p.height, 0.022f * screen.y) << "digits tall enough to read";
        for (const CanvasLayout& c : layout_)
            for (const UIElementLayout& e : c.elements) {
                const bool drawn = e.object->GetComponent<UIImage>() || e.object->GetComponent<UIText>();
                if (drawn && e.depth > 0) {
                    EXPECT_FALSE(e.rect.Contains(Vec2(p.at))) << "under the HUD's " << e.object->name;
                }
            }
    }
}

class HintOnPhone : public FirstPlay, public ::testing::WithParamInterface<Vec2> {};

// Until the first press the start hint (its panel and the hand) lies over the view the level
// opens on: on a phone held upright no price on show may lie under it, past the guide (every
// plain area on show, the plants' in the front corner) or on a first start. (In a landscape
// window the shop fills the height and the hint stays over its front until the first press.)
TEST_P(HintOnPhone, TheStartHintCoversNoPrice) {
    const Vec2 screen = GetParam();
    for (const bool seen : {true, false}) {
        SCOPED_TRACE(seen ? "past the guide" : "a first start");
        // Each start on a fresh data folder: a save would win over `seen`.
        runtime_.reset();
        Services::Reset();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        Start(screen, seen);
        const UIElementLayout* panel = Element("TutorialPanel");
        ASSERT_NE(panel, nullptr) << "the hint shows until the first press";
        std::vector<std::pair<std::string, ScreenRect>> hint;
        hint.emplace_back("panel", panel->rect);
        const UIElementLayout* hand = Element("Hand");
        ASSERT_NE(hand, nullptr);
        hint.emplace_back("hand", hand->rect);
        const std::vector<PriceOnScreen> prices = PricesInView();
        EXPECT_GE(prices.size(), seen ? 5u : 0u);
        for (const PriceOnScreen& p : prices) {
            const Vec2 half(0.3f * p.height * static_cast<float>(p.digits), 0.5f * p.height);
            for (const auto& [what, r] : hint)
                EXPECT_FALSE(p.at.x + half.x > r.min.x && p.at.x - half.x < r.max.x && p.at.y + half.y > r.min.y &&
                             p.at.y - half.y < r.max.y)
                    << p.area << "'s price at " << p.at.x << ", " << p.at.y << " lies under the hint's " << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, PricesInViewAt, ::testing::Values(Vec2(540, 1170), Vec2(1080, 2340), Vec2(1280, 720), Vec2(1170, 540)),
                         [](const auto& window) {
                             return std::to_string(static_cast<int>(window.param.x)) + "x" +
                                    std::to_string(static_cast<int>(window.param.y));
                         });

INSTANTIATE_TEST_SUITE_P(Windows, HintOnPhone, ::testing::Values(Vec2(540, 1170), Vec2(1080, 2340), Vec2(1080, 1920), Vec2(720, 1280)),
                         [](const auto& window) {
                             return std::to_string(static_cast<int>(window.param.x)) + "x" +
                                    std::to_string(static_cast<int>(window.param.y));
                         });

TEST_F(FirstPlay, TheHudShowsOnlyWhatTheLevelHas) {
    Start();
    // Level 1 has no drawing yet and no rows: their displays stay hidden.
    EXPECT_EQ(Element("InkBar"), nullptr);
    EXPECT_EQ(Element("Percent"), nullptr);
    EXPECT_EQ(Element("RowText"), nullptr);
    EXPECT_NE(Element("Amount"), nullptr) << "the wallet";
    EXPECT_NE(Element("CurrentLevel"), nullptr);
    // The ink display shows with the draw buttons of a drawing turn, and goes with them.
    ASSERT_TRUE(CanvasManager::Instance && CanvasManager::Instance->drawButtonCanvas);
    CanvasManager::Instance->drawButtonCanvas->SetActive(true);
    Frame();
    EXPECT_NE(Element("InkBar"), nullptr);
    CanvasManager::Instance->drawButtonCanvas->SetActive(false);
    Frame();
    EXPECT_EQ(Element("InkBar"), nullptr);
}

TEST_F(FirstPlay, EveryLevelHasThePlayerCameraAndHudAndKeepsTheWallet) {
    Start();
    Player::Instance->PlayerCoinIncrease(277);
    const int wallet = Player::Instance->wallet();
    const int levels = engine().sceneCountInBuildList() - 1;
    ASSERT_GE(levels, 5);
    for (int level = 2; level <= levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(UIManager::instance);
        const SoundPlayer& sounds = SoundPlayer::Of(engine());
        const int wins = sounds.PlayedCount("levelWon"), taps = sounds.PlayedCount("tap");
        UIManager::instance->StartLevelComplete(0);
        Frames(2);
        EXPECT_EQ(sounds.PlayedCount("levelWon"), wins + 1) << "a win is heard";
        EXPECT_NE(Element("WinPanel"), nullptr);
        EXPECT_EQ(Element("Row"), nullptr) << "no row over the player: the level has none, and the HUD hides it";
        const UIElementLayout* button = Element("ContinueButton");
        ASSERT_NE(button, nullptr) << "the win panel offers to continue";
        engine().input().FeedPointerDown(button->rect.center());
        Frame();
        engine().input().FeedPointerUp(button->rect.center());
        Frame();
        EXPECT_EQ(sounds.PlayedCount("tap"), taps + 1) << "the button is heard";
        for (int i = 0; i < 10 && engine().activeScene().buildIndex() != level; ++i) Frame();
        ASSERT_EQ(engine().activeScene().buildIndex(), level);
        Frames(120);

        ASSERT_TRUE(Player::Instance) << "a player to walk with";
        EXPECT_EQ(Player::Instance->wallet(), wallet) << "the wallet came along";
        ASSERT_TRUE(Player::Instance->coinText);
        EXPECT_EQ(Player::Instance->coinText->text, std::to_string(wallet)) << "and the HUD shows it";
        EXPECT_NE(Element("Amount"), nullptr);
        EXPECT_NE(Element("CurrentLevel"), nullptr);
        EXPECT_EQ(Element("Hand"), nullptr) << "no hint hand after the first level";
        Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        const CameraFollow* follow = cam->gameObject().GetComponent<CameraFollow>();
        ASSERT_NE(follow, nullptr);
        EXPECT_EQ(follow->Target.get(), &Player::Instance->transform());

        const Vec3 before = Player::Instance->transform().position();
        engine().input().FeedKey("up", true);
        Frames(40);
        engine().input().FeedKey("up", false);
        Frame();
        EXPECT_GT(Player::Instance->transform().position().z, before.z + 2) << "the player walks on a floor";
        EXPECT_NEAR(Player::Instance->transform().position().y, before.y, 0.05f);
    }
}

}  // namespace
}  // namespace easel::game::test
