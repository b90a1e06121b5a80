#include <gtest/gtest.h>

#include "platform/core/Ease.h"

namespace easel::test {
namespace {

TEST(EaseTest, CurvesAtChosenTimes) {
    struct Case {
        Ease ease;
        const char* name;
        float at0, at25, at50, at100;
    };
    const Case cases[] = {
        {Ease::Linear, "Linear", 0, 0.25f, 0.5f, 1},
        {Ease::InSine, "InSine", 0, 0.0761205f, 0.2928932f, 1},
        {Ease::OutSine, "OutSine", 0, 0.3826834f, 0.7071068f, 1},
        {Ease::InOutSine, "InOutSine", 0, 0.1464466f, 0.5f, 1},
        {Ease::InQuad, "InQuad", 0, 0.0625f, 0.25f, 1},
        {Ease::OutQuad, "OutQuad", 0, 0.4375f, 0.75f, 1},
        {Ease::InOutQuad, "InOutQuad", 0, 0.125f, 0.5f, 1},
        {Ease::InCubic, "InCubic", 0, 0.015625f, 0.125f, 1},
        {Ease::OutCubic, "OutCubic", 0, 0.578125f, 0.875f, 1},
        {Ease::InOutCubic, "InOutCubic", 0, 0.0625f, 0.5f, 1},
        // Default flash: three passes (up by 1/3, down by 2/3, up again).
        {Ease::Flash, "Flash", 0, 0.75f, 0.5f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 0), c.at0);
        EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.at25, 1e-6f);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.at50, 1e-6f);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 1), c.at100);
        // Outside 0..1 the curve holds its end values.
        EXPECT_FLOAT_EQ(Evaluate(c.ease, -0.5f), 0);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 1.5f), 1);
    }
}

TEST(EaseTest, FlashPassesAndDecay) {
    struct Case {
        float overshoot, period, t, expected;
    };
    const Case cases[] = {
        // Default: back at the start value at two thirds, then up to the end.
        {kDefaultEaseOvershoot, 0, 2.0f / 3.0f, 0},
        {kDefaultEaseOvershoot, 0, 0.75f, 0.25f},
        {kDefaultEaseOvershoot, 0, 1.0f / 3.0f, 1},
        // 1 or less is a single pass: linear.
        {1, 0, 0.3f, 0.3f},
        {0, 0, 0.3f, 0.3f},
        // An even count gets one more pass so that it ends at the end value: 4 -> 5 passes.
        {4, 0, 0.2f, 1},
        {4, 0, 0.4f, 0},
        // Five passes with decay 0.5: returns reach 1/6 and 2/6.
        {5, 0.5f, 0.4f, 1.0f / 6.0f},
        {5, 0.5f, 0.5f, 7.0f / 12.0f},
        {5, 0.5f, 0.8f, 2.0f / 6.0f},
        {5, 0.5f, 0.25f, 1 - 0.25f * 5.0f / 6.0f},
        // Decay is clamped to 0..1.
        {5, 7, 0.4f, 1.0f / 3.0f},
        {5, -1, 0.4f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "overshoot " << c.overshoot << " period " << c.period << " t " << c.t);
        EXPECT_NEAR(Evaluate(Ease::Flash, c.t, c.overshoot, c.period), c.expected, 1e-5f);
    }
    // Whatever the parameters, it ends at the end value.
    for (float o : {0.5f, 1.7f, 2.0f, 3.0f, 6.5f})
        for (float p : {0.0f, 0.3f, 1.0f}) EXPECT_FLOAT_EQ(EaseFlash(1, o, p), 1) << o << " " << p;
}

}  // namespace
}  // namespace easel::test
