// The painter: where pixels land, how many a move lays, what they cost, the depth offset of
// later colours, the stroke records a painting keeps, and what the ink display reads.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/drawing/DrawingFixture.h"

namespace easel::game::test {
namespace {

class Painter : public DrawingFixture {
protected:
    GameObject* Surface() const { return &painting->transform().GetChild(0)->GetChild(0)->gameObject(); }
    // A run from a known last pixel, as the trace step makes it.
    std::size_t RunFrom(const Vec3& last, const Vec3& target) {
        drawLine->hitObj = Surface();
        drawLine->lastCreatedPixelPos = last;
        const std::size_t before = painting->pixelGOList.size();
        drawLine->CreatePixel(target);
        return painting->pixelGOList.size() - before;
    }
};

TEST_F(Painter, RunLaysPixelsAtTheSpacingTowardsTheTarget) {
    Build(500, true);
    struct Case {
        const char* name;
        bool spray;
        float move;          // along +x from the last pixel
        int expectedPixels;  // laid by this one run
    };
    const Case cases[] = {
        {"brush 0.1 lays six; the seventh step finds 0.01 left", false, 0.1f, 6},
        {"brush 0.015 lays none", false, 0.015f, 0},
        {"brush 0.016 lays one", false, 0.016f, 1},
        {"spray 0.1 lays four or five at 0.02", true, 0.09f, 4},
        {"spray 0.02 lays none", true, 0.02f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawLine->sprayDraw = c.spray;
        const std::size_t before = painting->pixelGOList.size();
        const std::size_t laid = RunFrom(Vec3{0.5f, 0.5f, 0}, Vec3{0.5f + c.move, 0.5f, 0});
        EXPECT_EQ(static_cast<int>(laid), c.expectedPixels);
        const float s = c.spray ? DrawLine::SprayDrawDistance : DrawLine::DrawDistance;
        for (std::size_t i = 0; i < laid; ++i) {
            const Vec3 p = painting->pixelGOList[before + i]->transform().position();
            EXPECT_NEAR(p.x, 0.5f + s * static_cast<float>(i + 1), 1e-4f) << "pixel " << i;
            EXPECT_NEAR(p.y, 0.5f, 1e-5f);
        }
        drawLine->StrokeEnd();
    }
    drawLine->sprayDraw = false;
}

TEST_F(Painter, FirstPixelOfAStrokeLandsOnTheTouchPointHoweverFarTheLastStrokeWas) {
    Build();
    Press(Vec3{-1, -1, 0});
    Drag(Vec3{-0.9f, -1, 0});
    Release();
    const std::size_t first = painting->pixelGOList.size();
    Press(Vec3{1.2f, 0.7f, 0});
    ASSERT_EQ(painting->pixelGOList.size(), first + 1);
    const Vec3 p = painting->pixelGOList.back()->transform().position();
    EXPECT_NEAR(p.x, 1.2f, 2e-3f);  // on the surface's front face
    EXPECT_NEAR(p.y, 0.7f, 2e-3f);
    // A second stroke opened a second stroke holder.
    EXPECT_EQ(painting->pixelList.size(), 2u);
    Release();
}

TEST_F(Painter, SprayPixelsTurnAWholeNumberOfDegreesAboutZ) {
    Build(500, true);
    drawLine->sprayDraw = true;
    RunFrom(Vec3{0, 0.2f, 0}, Vec3{0.6f, 0.2f, 0});
    ASSERT_GE(painting->pixelGOList.size(), 20u);
    bool sawDifferent = false;
    float firstAngle = -1;
    for (const auto& px : painting->pixelGOList) {
        const float z = px->transform().localEulerAngles().z;
        const float deg = z < -0.5f ? z + 360 : z;
        EXPECT_NEAR(deg, std::round(deg), 1e-2f);
        EXPECT_GE(std::round(deg), 0.0f);
        EXPECT_LE(std::round(deg), 179.0f);
        if (firstAngle < 0) firstAngle = deg;
        else if (std::abs(deg - firstAngle) > 0.5f) sawDifferent = true;
        // Spray pixels keep the sprite of the spray template.
        EXPECT_EQ(px->transform().childCount(), 1);
    }
    EXPECT_TRUE(sawDifferent);
}

TEST_F(Painter, EachNewInkLiesOneOffsetStepNearerTheCamera) {
    Build();
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, black{0, 0, 0, 1};
    auto strokeZ = [&](const Color& ink, float y) {
        drawLine->inkColor = ink;
        Press(Vec3{0, y, 0});
        Release();
        return painting->pixelGOList.back()->transform().position().z;
    };
    const float z1 = strokeZ(black, 0.4f);
    // Choosing red and going back to black before painting changes nothing.
    drawLine->inkColor = red;
    drawLine->inkColor = black;
    const float z1again = strokeZ(black, 0.1f);
    const float z2 = strokeZ(red, 0.2f);
    const float z3 = strokeZ(blue, 0.3f);
    EXPECT_NEAR(z1again, z1, 1e-5f);
    EXPECT_NEAR(z2, z1 - DrawLine::kColorOffsetStep, 1e-4f);
    EXPECT_NEAR(z3, z1 - 2 * DrawLine::kColorOffsetStep, 1e-4f);
    // The offset outlives a reset of the turn.
    drawLine->DrawInkReset();
    EXPECT_NEAR(drawLine->colorOffsetZ, 2 * DrawLine::kColorOffsetStep, 1e-6f);
}

TEST_F(Painter, StrokeHoldersTakeTheInkOfThePixelLaidBefore) {
    Build();
    // Stroke 1: red, several pixels. Stroke 2: one blue pixel.
    drawLine->inkColor = Color{1, 0, 0, 1};
    Press(Vec3{0.2f, 0.2f, 0});
    Drag(Vec3{0.3f, 0.2f, 0});
    Release();
    drawLine->inkColor = Color{0, 0, 1, 1};
    Press(Vec3{0.5f, 0.5f, 0});
    Release();
    ASSERT_EQ(painting->pixelList.size(), 2u);
    const LinePos* longStroke = painting->pixelList[0]->GetComponent<LinePos>();
    const LinePos* dot = painting->pixelList[1]->GetComponent<LinePos>();
    ASSERT_TRUE(longStroke && dot);
    EXPECT_EQ(longStroke->line_Pos_List.size(), 7u);  // the touch point and six steps
    EXPECT_EQ(longStroke->lineColor, (Color{1, 0, 0, 1}));
    // The one-pixel stroke carries the previous stroke's ink.
    ASSERT_EQ(dot->line_Pos_List.size(), 1u);
    EXPECT_EQ(dot->lineColor, (Color{1, 0, 0, 1}));
    // Positions are local to the pixel container.
    EXPECT_NEAR(dot->line_Pos_List[0].x, 0.5f, 1e-3f);
}

TEST_F(Painter, EraseButtonComesAliveOnceAtTheFifthPixel) {
    Build();
    drawLine->hitObj = &painting->transform().GetChild(0)->GetChild(0)->gameObject();
    drawLine->lastCreatedPixelPos = Vec3{0.2f, 0.2f, 0};
    drawLine->CreatePixel(Vec3{0.2f + 4 * 0.015f + 0.001f, 0.2f, 0});  // four pixels
    EXPECT_FALSE(eraseButton->enabled());
    EXPECT_FALSE(painting->isdestroyable);
    drawLine->CreatePixel(drawLine->lastCreatedPixelPos + Vec3{0.016f, 0, 0});  // the fifth
    EXPECT_TRUE(eraseButton->enabled());
    EXPECT_TRUE(eraseImage->enabled());
    EXPECT_TRUE(eraseMark->activeSelf());
    EXPECT_EQ(erase->DBstackBox.get(), painting);
    // Switched off by hand, the sixth pixel does not switch it on again.
    eraseButton->SetEnabled(false);
    drawLine->CreatePixel(drawLine->lastCreatedPixelPos + Vec3{0.016f, 0, 0});
    EXPECT_EQ(painting->pixelGOList.size(), 6u);
    EXPECT_FALSE(eraseButton->enabled());
}

TEST_F(Painter, PaintingValueIsTheMeterAtTheLastReleaseNotTheLastPixel) {
    economy->moneyMin = 500;  // one coin per meter step
    Build();
    Press(Vec3{0.2f, 0.2f, 0});
    Drag(Vec3{0.3f, 0.2f, 0});
    EXPECT_EQ(painting->canvasMoneyValue, 0);
    Release();
    const int atRelease = meter->totalMoney;
    EXPECT_EQ(atRelease, 7);
    EXPECT_EQ(painting->canvasMoneyValue, atRelease);
    drawLine->hitObj = &painting->transform().GetChild(0)->GetChild(0)->gameObject();
    drawLine->lastCreatedPixelPos = Vec3{0.5f, 0, 0};
    drawLine->CreatePixel(Vec3{0.6f, 0, 0});
    EXPECT_GT(meter->totalMoney, atRelease);
    EXPECT_EQ(painting->canvasMoneyValue, atRelease);
}

TEST_F(Painter, ReleaseWithoutASurfaceOnlyStopsTheTool) {
    Build();
    engine.input().FeedPointerDown(Vec2{1, 1});  // far off the painting
    Step();
    Release();
    EXPECT_FALSE(drawLine->hitObj);
    EXPECT_TRUE(painting->pixelGOList.empty());
    EXPECT_EQ(painting->canvasMoneyValue, 0);
}

TEST_F(Painter, InkRunsDownToZeroAndNeverBelow) {
    Build(3);
    EXPECT_EQ(inkText->text, "100.0%");
    Press(Vec3{0.2f, 0.2f, 0});
    Drag(Vec3{0.3f, 0.2f, 0});
    EXPECT_EQ(drawLine->remainedInk, 0);
    EXPECT_EQ(painting->pixelGOList.size(), 3u);
    EXPECT_EQ(inkText->text, "0.0%");
    EXPECT_FLOAT_EQ(inkBar->fillAmount, 0.0f);
    Drag(Vec3{0.6f, 0.2f, 0});
    EXPECT_EQ(painting->pixelGOList.size(), 3u);
    Release();

    // No ink with no pixel laid this turn (one unit halved to none by a spray erase): the
    // run lays nothing and the ink stays at zero.
    drawLine->DrawInkReset();
    drawLine->remainedInk = 0;
    Press(Vec3{-1, -1, 0});
    Drag(Vec3{-0.8f, -1, 0});
    EXPECT_EQ(drawLine->remainedInk, 0);
    EXPECT_EQ(painting->pixelGOList.size(), 3u);
    Release();
}

TEST_F(Painter, InkDisplayShowsOneDecimal) {
    Build(3);
    struct Case {
        int remained;
        const char* text;
    };
    for (const Case c : {Case{3, "100.0%"}, Case{2, "66.7%"}, Case{1, "33.3%"}, Case{0, "0.0%"}}) {
        drawLine->remainedInk = c.remained;
        drawLine->UpdateInkPercent();
        EXPECT_EQ(inkText->text, c.text);
    }
}

TEST_F(Painter, RainbowPixelsCycleTogetherAndRemovedOnesAreSkipped) {
    Build();
    drawLine->rainbowActive = true;
    Press(Vec3{0.2f, 0.2f, 0});
    Drag(Vec3{0.25f, 0.2f, 0});
    Release();
    ASSERT_EQ(painting->rainbowPixelList.size(), 4u);
    ASSERT_TRUE(painting->isRainbowPixels);
    // Laid while the cycle showed index 0: they take the last colour.
    EXPECT_EQ(painting->pixelGOList[0]->GetComponent<MeshRenderer>()->color(), painting->rainbowColors[3]);
    // A rainbow stroke's holder is marked rainbow.
    EXPECT_TRUE(painting->pixelList[0]->GetComponent<LinePos>()->islineColorRainbow);
    Destroy(painting->rainbowPixelList[1].get());
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        seen.push_back(painting->rainbowColorsNumber);
        Step(25);  // 0.5 s
        const Color c = painting->pixelGOList[0]->GetComponent<MeshRenderer>()->color();
        EXPECT_EQ(c, painting->rainbowColors[static_cast<std::size_t>(seen.back())]) << "step " << i;
        EXPECT_EQ(painting->pixelGOList[2]->GetComponent<MeshRenderer>()->color(), c);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0}));
}

TEST_F(Painter, EraseRefillsTheInkHalvedInASprayArea) {
    Build(300, true);
    for (const bool spray : {false, true}) {
        SCOPED_TRACE(spray ? "spray" : "brush");
        drawLine->sprayDraw = spray;
        RunFrom(Vec3{0.1f, 0.3f, 0}, Vec3{0.5f, 0.3f, 0});
        drawLine->StrokeEnd();
        ASSERT_TRUE(erase->DBstackBox);
        painting->canvasMoneyValue = 12;
        erase->AllDrawDestroy();
        EXPECT_EQ(drawLine->remainedInk, spray ? 150 : 300);
        EXPECT_TRUE(painting->pixelGOList.empty());
        EXPECT_TRUE(painting->pixelList.empty());
        EXPECT_TRUE(drawLine->drawnLines.empty());
        EXPECT_FALSE(painting->isdestroyable);
        EXPECT_EQ(painting->canvasMoneyValue, 0);
        EXPECT_EQ(DrawLine::PixelPool().takenCount(spray ? *drawLine->spraypixelRef : *drawLine->pixelRef), 0);
        // Painting again activates the button again at the fifth pixel.
        RunFrom(Vec3{0.1f, 0.5f, 0}, Vec3{0.3f, 0.5f, 0});
        EXPECT_TRUE(painting->isdestroyable);
        drawLine->StrokeEnd();
        erase->AllDrawDestroy();
    }
}

TEST_F(Painter, PoolIsPreloadedOnceAndServesEveryPixel) {
    Build();
    ObjectPool& pool = DrawLine::PixelPool();
    EXPECT_EQ(pool.freeCount(*drawLine->pixelRef) + pool.takenCount(*drawLine->pixelRef), DrawLine::kPreloadCopies);
    Press(Vec3{0.2f, 0.2f, 0});
    Drag(Vec3{0.5f, 0.2f, 0});
    Release();
    EXPECT_EQ(pool.takenCount(*drawLine->pixelRef), static_cast<int>(painting->pixelGOList.size()));
    EXPECT_EQ(pool.madeCount(*drawLine->pixelRef), DrawLine::kPreloadCopies);
}

}  // namespace
}  // namespace easel::game::test
