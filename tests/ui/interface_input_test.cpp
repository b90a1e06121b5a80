/*
 * Feeds pointer and key events into a real Engine and checks who receives each press: a UI button,
 * the floating joystick or nobody. Hud builds the scene with known pixel positions, and a
 * ClickProbe inside it records clicks and what an Update sees of each press. Input is fed first,
 * then a frame is stepped, and only then are the results of that input read. The table of press
 * cases builds a new Hud for every row, while the other tests work on the one inherited by their
 * fixture.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/InterfaceInput.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"

namespace easel::test {
namespace {

// Receives the clicks and records what game code would see of each press.
struct ClickProbe : Behaviour {
    int hits = 0;
    std::vector<int> actions;
    // Taken from UIButton::Current() while the click is being delivered, so it holds the sender of
    // the latest Hit.
    UIButton* pressedButton = nullptr;
    // Both are counted in Update, and the second rises only together with the first, so it can't
    // exceed it.
    int pressesSeen = 0, pressesOverInterface = 0;
    void Hit() {
        ++hits;
        pressedButton = UIButton::Current();
    }
    void Action(int v) { actions.push_back(v); }
    void Update() override {
        Input& in = Engine::Current()->input();
        if (in.pointerPressed()) {
            ++pressesSeen;
            if (in.pointerOverInterface()) ++pressesOverInterface;
        }
    }
};

// Runs during static initialisation, before any test body. Button bindings name their operation as
// text, so without these entries a click could not find Hit or Action on the probe.
const TypeRegistrar kRegisterProbe([] {
    TypeRegistry::Register<ClickProbe>("ClickProbe");
    TypeRegistry::Operation<ClickProbe>("Hit", &ClickProbe::Hit);
    TypeRegistry::Operation<ClickProbe>("Action", &ClickProbe::Action);
});

// A phone screen of 540 x 1170 pixels with canvases of reference width 1080 (half scale):
// a joystick canvas filling the screen under a HUD canvas with a button and a panel.
struct Hud {
    // Must stay the first member: the initialisers below call into the engine, and C++ runs them
    // in declaration order. The raw pointers that follow belong to objects in its scene, and Hud
    // never deletes them.
    Engine engine;
    ClickProbe* probe = engine.activeScene().CreateObject("Probe")->AddComponent<ClickProbe>();
    Canvas* joystickCanvas = MakeCanvas("JoystickCanvas", 0);
    FloatingJoystick* joystick = nullptr;
    Canvas* hud = MakeCanvas("Hud", 10);
    UIButton* button = nullptr;
    UIImage* panel = nullptr;

    Hud() {
        // With the width matched, the scale is 540 / 1080 = 0.5, and every pixel figure in these
        // tests rests on it.
        engine.input().screenSize = {540, 1170};
        InterfaceInput::Install(engine);
        GameObject* j = engine.activeScene().CreateObject("Joystick", &joystickCanvas->transform());
        j->AddComponent<UIRect>()->StretchToParent();
        joystick = j->AddComponent<FloatingJoystick>();
        joystick->radius = 100;  // 50 pixels at this scale

        // A 200 x 100 unit button centred at pixel (270, 1000): pixels 220..320 x 975..1025.
        GameObject* b = engine.activeScene().CreateObject("Button", &hud->transform());
        // Anchored to the bottom centre with a centred pivot: x is 540 * 0.5 = 270 and y is 2000 *
        // 0.5 = 1000. Half of the scaled size is 50 x 25, which gives the pixel range above.
        b->AddComponent<UIRect>()->Anchor({0.5f, 0}, {0.5f, 0.5f}, {0, 2000}, {200, 100});
        b->AddComponent<UIImage>();
        button = b->AddComponent<UIButton>();
        // A binding lists the target object's name, the component, the operation and its argument.
        // The target is found by name, so renaming the probe object would break it.
        button->onClick.push_back({"Probe", "", "Hit", {}});
        // The label covers the whole face of the button as its child, so a press on the text has
        // to reach the parent button.
        GameObject* label = engine.activeScene().CreateObject("Label", &b->transform());
        label->AddComponent<UIRect>()->StretchToParent();
        label->AddComponent<UIText>()->text = "Buy";

        // A panel at the bottom left: pixels 0..100 x 0..100.
        GameObject* p = engine.activeScene().CreateObject("Panel", &hud->transform());
        // Anchor and pivot both sit in the lower left corner, so 200 units at half scale reach
        // from pixel 0 to 100 on both axes.
        p->AddComponent<UIRect>()->Anchor({0, 0}, {0, 0}, {0, 0}, {200, 200});
        panel = p->AddComponent<UIImage>();
        p->GetComponent<UIRect>()->pivot = {0, 0};
    }
    // Matching the width alone keeps the scale at 0.5 whatever the screen height. The higher order
    // lies on top, so the HUD at 10 is asked for a press before the joystick at 0.
    Canvas* MakeCanvas(const char* name, int order) {
        Canvas* c = engine.activeScene().CreateObject(name)->AddComponent<Canvas>();
        c->matchWidthOrHeight = 0;
        c->sortOrder = order;
        return c;
    }
    void Frame() { engine.Step(1.0f / 60); }
    // Press, move and release each get a frame of their own, so the engine meets them as three
    // separate states. When this returns, the release has already been handled.
    void Tap(Vec2 down, Vec2 up) {
        engine.input().FeedPointerDown(down);
        Frame();
        engine.input().FeedPointerMove(up);
        Frame();
        engine.input().FeedPointerUp(up);
        Frame();
    }
};

// Google Test constructs a new fixture object for each test, so bindings, tints and drags set in
// one test don't reach another.
struct InterfaceInputTest : ::testing::Test, Hud {};

// The other tests press at fixed pixels. If the layout moves the button, this one shows that the
// coordinates are wrong rather than the input handling.
TEST_F(InterfaceInputTest, ButtonAnchorsWhereTheFixtureSays) {
    const ScreenRect r = button->gameObject().GetComponent<UIRect>()->screenRect();
    EXPECT_NEAR(r.min.x, 220, 1e-3);
    EXPECT_NEAR(r.max.x, 320, 1e-3);
    EXPECT_NEAR(r.min.y, 975, 1e-3);
    EXPECT_NEAR(r.max.y, 1025, 1e-3);
}

TEST_F(InterfaceInputTest, PressesGoToTheButtonOrTheJoystick) {
    // The last two flags are not opposites: with the joystick canvas hidden, both are false
    // because nothing takes the press.
    struct Case {
        const char* name;
        std::function<void(Hud&)> setup;
        Vec2 down, up;
        int clicks;
        bool overInterface;
        bool joystickTook;
    };
    const Case cases[] = {
        {"press and release on the button", nullptr, {270, 1000}, {275, 1005}, 1, true, false},
        {"on the button's label (a child)", nullptr, {225, 980}, {230, 985}, 1, true, false},
        {"released off the button", nullptr, {270, 1000}, {270, 600}, 0, true, false},
        {"pressed off, released on", nullptr, {270, 600}, {270, 1000}, 0, false, true},
        {"not interactable: swallowed, greyed, no click",
         [](Hud& t) { t.button->interactable = false; }, {270, 1000}, {270, 1000}, 0, true, false},
        {"button hidden: the joystick takes it",
         [](Hud& t) { t.button->gameObject().SetActive(false); }, {270, 1000}, {270, 1000}, 0, false, true},
        {"button component disabled", [](Hud& t) {
             // Both steps are needed. An image blocks presses even without a button, as the panel
             // case shows, so the button's own image would still keep the joystick from starting.
             t.button->SetEnabled(false);
             t.button->gameObject().GetComponent<UIImage>()->raycastTarget = false;
         }, {270, 1000}, {270, 1000}, 0, false, true},
        {"HUD canvas disabled", [](Hud& t) { t.hud->SetEnabled(false); }, {270, 1000}, {270, 1000}, 0,
         false, true},
        {"a panel image blocks the joystick", nullptr, {50, 50}, {60, 60}, 0, true, false},
        {"a panel that lets presses through",
         [](Hud& t) { t.panel->raycastTarget = false; }, {50, 50}, {60, 60}, 0, false, true},
        {"joystick canvas hidden: nothing takes it",
         [](Hud& t) { t.joystickCanvas->gameObject().SetActive(false); }, {270, 600}, {300, 600}, 0,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each row keeps one setup from leaking into the next. The fixture's
        // engine exists as well, so the probe's Engine::Current() must mean the one being stepped,
        // or pressesSeen would stay 0.
        Hud t;
        if (c.setup) c.setup(t);
        t.engine.input().FeedPointerDown(c.down);
        t.Frame();
        // Read before the finger moves, because the joystick has to claim the press in the frame
        // of the press itself.
        const bool joystickStarted = t.joystick->dragging();
        t.engine.input().FeedPointerMove(c.up);
        t.Frame();
        // Has to be read before the release, which returns the axes to zero in every case.
        const Vec2 axesWhileHeld = t.engine.input().joystickAxes();
        t.engine.input().FeedPointerUp(c.up);
        t.Frame();
        EXPECT_EQ(t.probe->hits, c.clicks);
        // The finger is down over two frames, so a count of 1 also shows that pointerPressed()
        // holds for a single frame.
        EXPECT_EQ(t.probe->pressesSeen, 1);
        EXPECT_EQ(t.probe->pressesOverInterface, c.overInterface ? 1 : 0);
        EXPECT_EQ(joystickStarted, c.joystickTook);
        if (!c.joystickTook) {
            EXPECT_EQ(axesWhileHeld, Vec2(0)) << "a press on the interface moved the joystick";
        }
        EXPECT_EQ(t.engine.input().joystickAxes(), Vec2(0));
        EXPECT_FALSE(t.joystick->dragging());
    }
}

TEST_F(InterfaceInputTest, ClickPassesItsArgumentAndTheButton) {
    // Added behind the fixture's Hit binding, so one tap must run Hit, Action with 7 and the
    // listener below, once each.
    button->onClick.push_back({"Probe", "ClickProbe", "Action", BoundArgument::Of(7)});
    int listened = 0;
    button->AddListener([&] { ++listened; });
    Tap({270, 1000}, {270, 1000});
    EXPECT_EQ(probe->hits, 1);
    EXPECT_EQ(probe->pressedButton, button);
    EXPECT_EQ(probe->actions, (std::vector<int>{7}));
    EXPECT_EQ(listened, 1);
    // The current button is set only while its click is being delivered, so code outside a
    // callback can't rely on it.
    EXPECT_EQ(UIButton::Current(), nullptr);
}

TEST_F(InterfaceInputTest, BrokenBindingsWarnAndTheRestStillRun) {
    // Both inserts go to the front, giving the order Missing, Nobody, Hit. With the working
    // binding last, a dispatch that stopped at the first failure would leave hits at 0.
    button->onClick.insert(button->onClick.begin(), ButtonBinding{"Nobody", "", "Hit", {}});
    button->onClick.insert(button->onClick.begin(), ButtonBinding{"Probe", "", "Missing", {}});
    // Created before the tap so that it is listening when the warnings are logged.
    LogCapture log;
    Tap({270, 1000}, {270, 1000});
    EXPECT_EQ(probe->hits, 1);
    EXPECT_TRUE(log.Contains("button 'Button': no object 'Nobody'"));
    EXPECT_TRUE(log.Contains("button 'Button': no receiver of 'Missing' on 'Probe'"));
}

TEST_F(InterfaceInputTest, ButtonShowsPressedAndGreyedTints) {
    engine.input().FeedPointerDown({270, 1000});
    Frame();
    EXPECT_EQ(button->currentTint(), button->pressedColor);
    engine.input().FeedPointerMove({270, 500});  // dragged off: no longer shows pressed
    Frame();
    EXPECT_EQ(button->currentTint(), button->normalColor);
    engine.input().FeedPointerUp({270, 500});
    Frame();
    button->interactable = false;
    // No frame runs after the flag changes, so the tint has to follow interactable at the moment
    // it is asked for.
    EXPECT_EQ(button->currentTint(), button->disabledColor);
}

TEST_F(InterfaceInputTest, ScriptedDragGivesAxes) {
    // The stick's radius is 100 canvas units = 50 pixels.
    const Vec2 start{270, 500};
    // Expected axes are (finger - start) / 50 with the length capped at 1. Finger (295, 500) gives
    // 25 / 50 = 0.5, and (240, 540) gives (-30, 40) / 50 = (-0.6, 0.8), exactly on the rim. Finger
    // (570, 900) is 500 pixels away and is cut back to (0.6, 0.8).
    struct Step {
        Vec2 finger;
        Vec2 axes;
    } steps[] = {
        {{270, 500}, {0, 0}},      {{295, 500}, {0.5f, 0}},      {{270, 450}, {0, -1}},
        {{470, 500}, {1, 0}},      {{270 - 30, 500 + 40}, {-0.6f, 0.8f}},
        {{270 + 300, 500 + 400}, {0.6f, 0.8f}},  // far out: clamped to the rim
    };
    engine.input().FeedPointerDown(start);
    Frame();
    EXPECT_TRUE(joystick->dragging());
    // The base appears under the finger, so a press without movement reads as no deflection.
    EXPECT_EQ(joystick->basePosition(), start);
    for (const Step& s : steps) {
        engine.input().FeedPointerMove(s.finger);
        Frame();
        EXPECT_NEAR(engine.input().joystickHorizontal(), s.axes.x, 1e-4f) << s.finger.x << "," << s.finger.y;
        EXPECT_NEAR(engine.input().joystickVertical(), s.axes.y, 1e-4f) << s.finger.x << "," << s.finger.y;
        // The drawn knob obeys the same limit as the axes: it stays within 50 pixels of the base
        // however far the finger goes.
        EXPECT_LE(glm::length(joystick->knobPosition() - start), 50.0f + 1e-3f);
    }
    engine.input().FeedPointerUp({570, 900});
    Frame();
    EXPECT_EQ(engine.input().joystickAxes(), Vec2(0));
    EXPECT_FALSE(joystick->dragging());
}

TEST_F(InterfaceInputTest, RecentreAndHidingEndTheDeflection) {
    engine.input().FeedPointerDown({270, 500});
    Frame();
    // 50 pixels to the right is the full radius, so the horizontal axis reads 1 before the
    // recentring.
    engine.input().FeedPointerMove({320, 500});
    Frame();
    EXPECT_FLOAT_EQ(engine.input().joystickHorizontal(), 1);

    engine.input().RecentreJoystick();  // as the game does between frames or in its Update
    Frame();
    EXPECT_EQ(engine.input().joystickAxes(), Vec2(0)) << "recentred stick must read 0 while the finger rests";
    Frame();
    EXPECT_EQ(engine.input().joystickAxes(), Vec2(0));
    engine.input().FeedPointerMove({320, 525});  // the same finger moves on from its new centre
    Frame();
    // The centre is now (320, 500), so the move is 25 / 50 = 0.5 upwards and nothing sideways.
    // Measured from the old base, the offset (50, 25) would be clamped to about (0.89, 0.45).
    EXPECT_NEAR(engine.input().joystickVertical(), 0.5f, 1e-4f);
    EXPECT_NEAR(engine.input().joystickHorizontal(), 0, 1e-4f);

    joystickCanvas->gameObject().SetActive(false);  // hidden mid-drag
    Frame();
    EXPECT_EQ(engine.input().joystickAxes(), Vec2(0));
    // The finger was never lifted, so moves still arrive. They must not bring the drag back while
    // the canvas is hidden.
    engine.input().FeedPointerMove({400, 400});
    Frame();
    EXPECT_EQ(engine.input().joystickAxes(), Vec2(0));
}

TEST_F(InterfaceInputTest, KeysDriveTheSameAxes) {
    // Opposite keys cancel, two keys for the same direction count once, and a diagonal is scaled
    // to length 1, which makes each axis 1 / sqrt(2).
    struct Case {
        std::vector<std::string> keys;
        Vec2 axes;
    } cases[] = {
        {{"d"}, {1, 0}},
        {{"left"}, {-1, 0}},
        {{"w", "d"}, {0.70710678f, 0.70710678f}},
        {{"down", "s"}, {0, -1}},
        {{"a", "d"}, {0, 0}},
    };
    for (const Case& c : cases) {
        for (auto& k : c.keys) engine.input().FeedKey(k, true);
        Frame();
        EXPECT_NEAR(engine.input().joystickHorizontal(), c.axes.x, 1e-5f) << c.keys[0];
        EXPECT_NEAR(engine.input().joystickVertical(), c.axes.y, 1e-5f) << c.keys[0];
        // All rows share one engine, so a key left down here would add to the axes of the next
        // row.
        for (auto& k : c.keys) engine.input().FeedKey(k, false);
        Frame();
        EXPECT_EQ(engine.input().joystickAxes(), Vec2(0)) << "released keys must leave the stick centred";
    }
}

TEST_F(InterfaceInputTest, TopCanvasWinsWhereButtonsOverlap) {
    Canvas* top = MakeCanvas("Popup", 20);
    GameObject* b = engine.activeScene().CreateObject("Close", &top->transform());
    // At half scale this covers pixels 245..295 x 985..1015, wholly inside the HUD button, so the
    // tap lies on both and only the canvas order (20 over 10) decides.
    b->AddComponent<UIRect>()->Anchor({0.5f, 0}, {0.5f, 0.5f}, {0, 2000}, {100, 60});
    UIButton* close = b->AddComponent<UIButton>();
    close->onClick.push_back({"Probe", "", "Action", BoundArgument::Of(99)});
    Tap({270, 1000}, {270, 1000});
    EXPECT_EQ(probe->actions, (std::vector<int>{99}));
    // The press stops at the top button and is not passed on to the one below.
    EXPECT_EQ(probe->hits, 0);
    EXPECT_EQ(InterfaceInput::Install(engine).HitTest({270, 1000}).button, close);
    EXPECT_EQ(&InterfaceInput::Install(engine), engine.GetSystem<InterfaceInput>()) << "installs once";
}

}  // namespace
}  // namespace easel::test
