#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"

namespace easel::test {
namespace {

TEST(RandomTest, RangesKeepTheirBoundsAndSeedsRepeat) {
    Random r(7);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5) << "the upper bound of an integer range is excluded";
        sawMin |= v == 2;
        sawMaxMinusOne |= v == 4;
        const float f = r.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_EQ(r.Range(3, 3), 3);
    EXPECT_EQ(r.Range(5, 1), 5);
    EXPECT_FLOAT_EQ(r.Range(2.0f, 2.0f), 2.0f);

    Random a(99), b(99);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    // The sequence is part of what a seeded replay depends on (recorded bot runs, play tests):
    // it is pinned here so that it cannot change silently.
    Random c(1);
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(c.Range(0, 100));
    EXPECT_EQ(first, (std::vector<int>{28, 62, 30, 46, 84}));
}

TEST(InputTest, PointerEdgesLastOneFrameAndJoystickIsClamped) {
    Engine e;
    Input& in = e.input();
    in.FeedPointerDown({10, 20});
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_TRUE(in.pointerHeld());
    e.Step(0.02f);
    EXPECT_FALSE(in.pointerPressed());
    EXPECT_TRUE(in.pointerHeld());
    in.FeedPointerUp({12, 22});
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), Vec2(12, 22));
    e.Step(0.02f);
    EXPECT_FALSE(in.pointerReleased());

    in.FeedJoystick({3, 4});
    EXPECT_NEAR(in.joystickHorizontal(), 0.6f, 1e-6f);
    EXPECT_NEAR(in.joystickVertical(), 0.8f, 1e-6f);
    in.RecentreJoystick();
    EXPECT_EQ(in.joystickAxes(), Vec2(0, 0));

    in.FeedKey("r", true);
    EXPECT_TRUE(in.GetKeyDown("r"));
    e.Step(0.02f);
    EXPECT_FALSE(in.GetKeyDown("r"));
    EXPECT_TRUE(in.GetKey("r"));
    in.FeedKey("r", false);
    EXPECT_FALSE(in.GetKey("r"));
}

}  // namespace
}  // namespace easel::test
