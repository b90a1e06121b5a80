/*
 * Checks how canvas units become screen pixels, which canvases and elements the layout lists and
 * in what order, and how UI fields are read from JSON. The geometry tests place UIRects under the
 * fixture's canvas and compare their rectangles with values worked out by hand. The listing tests
 * change the scene and call BuildInterfaceLayout again, which has to reflect the scene as it
 * stands. Pixel coordinates start at the lower left, with y pointing up.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InterfaceLayout.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIRect.h"

namespace easel::test {
namespace {

// Compares the lower left and upper right corners to a thousandth of a pixel. The text names the
// element and screen size, since one loop checks many rectangles.
void ExpectRect(const ScreenRect& r, Vec2 min, Vec2 max, const std::string& what) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(r.max.x, max.x, 1e-3f) << what;
    EXPECT_NEAR(r.max.y, max.y, 1e-3f) << what;
}

struct LayoutTest : ::testing::Test {
    Engine engine;
    Canvas* canvas = engine.activeScene().CreateObject("Canvas")->AddComponent<Canvas>();
    // Without a parent the element hangs directly from the canvas. Passing another element's
    // transform nests it, so its anchors then refer to that element's rectangle.
    UIRect* Element(const char* name, Transform* parent = nullptr) {
        GameObject* g = engine.activeScene().CreateObject(name, parent ? parent : &canvas->transform());
        return g->AddComponent<UIRect>();
    }
};

TEST_F(LayoutTest, ScaleFactorFollowsWidthHeightOrBoth) {
    // The scale is (width ratio)^(1 - match) * (height ratio)^match. For 4320 x 1920 at 0.5 that
    // is sqrt(4) * sqrt(1) = 2, where a plain average of the ratios would give 2.5.
    struct Case {
        Vec2 reference, screen;
        float match, scale;
    } cases[] = {
        {{1080, 1920}, {1080, 1920}, 0.5f, 1},
        {{1080, 1920}, {540, 1170}, 0, 0.5f},
        {{1080, 1920}, {540, 1170}, 1, 1170.0f / 1920},
        {{1080, 1920}, {2160, 960}, 0.5f, 1},  // twice as wide, half as tall: the log blend cancels
        {{1080, 1920}, {4320, 1920}, 0.5f, 2},
    };
    for (const Case& c : cases) {
        canvas->referenceResolution = c.reference;
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(c.screen), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y << " m" << c.match;
    }
}

TEST_F(LayoutTest, AnchorsPlaceElementsAtSeveralWindowSizes) {
    canvas->matchWidthOrHeight = 0;  // scale = width / 1080
    UIRect* topLeft = Element("topLeft");
    // The offset runs from the top left corner to the pivot in the same corner. On 540 x 1170 the
    // scale is 0.5, so x spans 10..110 and y spans 1105..1155.
    topLeft->Anchor({0, 1}, {0, 1}, {20, -30}, {200, 100});
    UIRect* stretch = Element("stretch");
    stretch->StretchToParent();
    // Between stretched anchors sizeDelta is added to the parent's size, so -40 leaves a margin of
    // 20 units on each side.
    stretch->sizeDelta = {-40, -40};
    UIRect* bottomCentre = Element("bottomCentre");
    bottomCentre->Anchor({0.5f, 0}, {0.5f, 0}, {0, 150}, {300, 300});  // pivot at its bottom edge
    UIRect* topBar = Element("topBar");  // stretched across, fixed height at the top
    topBar->anchorMin = {0, 1};
    topBar->anchorMax = {1, 1};
    topBar->pivot = {0.5f, 1};
    topBar->anchoredPosition = {0, 0};
    // The anchors already span the width, so 0 adds nothing there. Vertically they coincide at the
    // top edge, so 120 is the height itself, and the pivot at 1 makes the bar hang downwards.
    topBar->sizeDelta = {0, 120};
    UIRect* child = Element("child", &bottomCentre->transform());  // inside bottomCentre's top-right corner
    // The parent's top right corner is at (w / 2 + 150 * s, 450 * s), and the child reaches 50
    // units left and down from it.
    child->Anchor({1, 1}, {1, 1}, {0, 0}, {50, 50});

    const Vec2 screens[] = {{1080, 1920}, {540, 1170}, {1080, 2340}, {2160, 3840}};
    for (Vec2 screen : screens) {
        // Height plays no part in the scale: 1080 x 1920 and 1080 x 2340 both give 1, and only
        // elements anchored to the top move.
        const float s = screen.x / 1080;
        const float w = screen.x, h = screen.y;
        const std::string at = std::to_string(int(w)) + "x" + std::to_string(int(h));
        ExpectRect(topLeft->ScreenRectFor(screen), {20 * s, h - 130 * s}, {220 * s, h - 30 * s}, "topLeft " + at);
        ExpectRect(stretch->ScreenRectFor(screen), {20 * s, 20 * s}, {w - 20 * s, h - 20 * s}, "stretch " + at);
        ExpectRect(bottomCentre->ScreenRectFor(screen), {w / 2 - 150 * s, 150 * s}, {w / 2 + 150 * s, 450 * s},
                   "bottomCentre " + at);
        ExpectRect(topBar->ScreenRectFor(screen), {0, h - 120 * s}, {w, h}, "topBar " + at);
        ExpectRect(child->ScreenRectFor(screen), {w / 2 + 100 * s, 400 * s}, {w / 2 + 150 * s, 450 * s}, "child " + at);
    }
}

TEST_F(LayoutTest, ScaleOfAnElementScalesItAndItsChildrenAboutItsPivot) {
    canvas->matchWidthOrHeight = 0;
    UIRect* panel = Element("panel");
    panel->Anchor({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    UIRect* corner = Element("corner", &panel->transform());
    corner->Anchor({0, 0}, {0, 0}, {0, 0}, {0, 0});
    corner->pivot = {0, 0};
    corner->sizeDelta = {40, 40};
    // The canvas scale is 1 here, so halving shrinks the panel about its centre (540, 960) to 200
    // x 100 pixels. Its lower left corner moves to (440, 910), and the 40 unit child there becomes
    // 20 pixels wide.
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    const Vec2 screen{1080, 1920};
    ExpectRect(panel->ScreenRectFor(screen), {540 - 100, 960 - 50}, {540 + 100, 960 + 50}, "panel");
    ExpectRect(corner->ScreenRectFor(screen), {440, 910}, {460, 930}, "corner");
}

TEST_F(LayoutTest, ScreenPositionPutsThePivotOnThePixel) {
    canvas->matchWidthOrHeight = 0;
    // screenRect() takes no size, so the screen has to be set on the input first.
    engine.input().screenSize = {540, 1170};
    UIRect* parent = Element("parent");
    // The parent covers pixels 390..490 x 50..150, away from the screen's origin, so the
    // conversion must undo both its position and the scale. Target (10, 10) lies (-430, -90)
    // pixels from its centre (440, 100), which is (-860, -180) units.
    parent->Anchor({1, 0}, {1, 0}, {-100, 100}, {200, 200});
    UIRect* marker = Element("marker", &parent->transform());
    marker->Anchor({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
    const Vec2 targets[] = {{10, 10}, {270, 585}, {539, 1169}};
    for (Vec2 p : targets) {
        marker->SetScreenPosition(p);
        const ScreenRect r = marker->screenRect();
        // The marker's pivot is its middle, so the centre of its rectangle is the point that was
        // placed.
        EXPECT_NEAR(r.center().x, p.x, 1e-3f);
        EXPECT_NEAR(r.center().y, p.y, 1e-3f);
    }
}

TEST_F(LayoutTest, HiddenCanvasesAndElementsAreLeftOutAndCanvasesSortByOrder) {
    Canvas* top = engine.activeScene().CreateObject("Top")->AddComponent<Canvas>();
    top->sortOrder = 5;
    Canvas* bottom = engine.activeScene().CreateObject("Bottom")->AddComponent<Canvas>();
    bottom->sortOrder = -1;
    Canvas* off = engine.activeScene().CreateObject("Off")->AddComponent<Canvas>();
    off->SetEnabled(false);
    UIRect* hidden = Element("hidden");
    Element("shown");
    hidden->gameObject().SetActive(false);

    const auto layouts = BuildInterfaceLayout(engine, {540, 1170});
    std::vector<std::string> order;
    for (auto& l : layouts) order.push_back(l.canvas->gameObject().name);
    // The fixture's canvas keeps its default order and must land between -1 and 5, while the
    // disabled one is missing altogether.
    EXPECT_EQ(order, (std::vector<std::string>{"Bottom", "Canvas", "Top"}));
    std::vector<std::string> elements;
    // Index 1 is the fixture's canvas. Its own object heads the list of elements, and the inactive
    // child is skipped.
    for (auto& e : layouts[1].elements) elements.push_back(e.object->name);
    EXPECT_EQ(elements, (std::vector<std::string>{"Canvas", "shown"}));
}

TEST_F(LayoutTest, EqualOrdersDrawInSceneOrderActiveSceneFirstAndGoneCanvasesLeave) {
    // Builds the layout anew on each call, so the same helper shows the effect of every change to
    // the scene.
    auto names = [&] {
        std::vector<std::string> order;
        for (auto& l : BuildInterfaceLayout(engine, {540, 1170})) order.push_back(l.canvas->gameObject().name);
        return order;
    };
    Scene& s = engine.activeScene();
    GameObject* kept = s.CreateObject("Kept");
    kept->AddComponent<Canvas>();
    // Kept was made before Early and Late but is listed after them, because persistent objects
    // follow those of the active scene.
    engine.DontDestroyOnLoad(*kept);
    // Made first, moved after "Early": the hierarchy's order counts, not the making.
    GameObject* group = s.CreateObject("Group");
    GameObject* late = s.CreateObject("Late", &group->transform());
    late->AddComponent<Canvas>();
    GameObject* early = s.CreateObject("Early", &group->transform());
    early->AddComponent<Canvas>();
    late->transform().SetAsLastSibling();
    // A canvas inside another is part of it, not a canvas of its own.
    s.CreateObject("Nested", &early->transform())->AddComponent<Canvas>()->sortOrder = -9;
    // Had the nested canvas counted on its own, its order of -9 would have put it first.
    EXPECT_EQ(names(), (std::vector<std::string>{"Canvas", "Early", "Late", "Kept"}));

    early->GetComponent<Canvas>()->SetEnabled(false);
    engine.Destroy(&canvas->gameObject());
    engine.Step(1.0f / 60);
    EXPECT_EQ(names(), (std::vector<std::string>{"Late", "Kept"})) << "a disabled canvas hides the one inside it";
    // The callback adds nothing and reports success, so the new active scene is empty and only the
    // persistent canvas remains.
    ASSERT_TRUE(engine.ReplaceScene(-1, [](Scene&, std::string&) { return true; }));
    EXPECT_EQ(names(), (std::vector<std::string>{"Kept"}));
}

TEST_F(LayoutTest, AuthoredFieldsReadFromJson) {
    UIButton* b = canvas->gameObject().AddComponent<UIButton>();
    FieldContext ctx(true);
    const Json j = Json::parse(R"({"interactable": false, "normalColor": [0.5, 0.5, 0.5, 1],
        "onClick": [{"target": "Upgrade", "component": "Upgrade", "operation": "ButtonAction",
                     "argument": {"kind": 1, "intValue": 3}}]})");
    ASSERT_TRUE(ReadFields(*b, j, ctx)) << ctx.error();
    EXPECT_FALSE(b->interactable);
    EXPECT_EQ(b->normalColor, (Color{0.5f, 0.5f, 0.5f, 1}));
    // Fatal on purpose: the lines below index the first binding and must not run on an empty list.
    ASSERT_EQ(b->onClick.size(), 1u);
    EXPECT_EQ(b->onClick[0].operation, "ButtonAction");
    // With kind 1 the value has to be held as an int, since std::get throws when a variant holds
    // another type.
    EXPECT_EQ(std::get<int>(b->onClick[0].argument.value()), 3);

    UIRect* r = Element("r");
    FieldContext ctx2(true);
    // Only two fields are given, so reading has to accept a partial object.
    ASSERT_TRUE(ReadFields(*r, Json::parse(R"({"anchorMin": [0, 1], "sizeDelta": [10, 20]})"), ctx2)) << ctx2.error();
    EXPECT_EQ(r->anchorMin, Vec2(0, 1));
    EXPECT_EQ(r->sizeDelta, Vec2(10, 20));
}

}  // namespace
}  // namespace easel::test
