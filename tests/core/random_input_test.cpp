/*
 * Checks the random generator's ranges and repeatability, and how fed input turns into what a
 * frame reads. Input events are fed between calls to Step and can be read at once; Step then ends
 * the one-frame edges and brings in pointer events that had to wait. The parameterised test turns
 * a short string of presses, moves and releases into such events and compares the frames that
 * follow with a list.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"

namespace easel::test {
namespace {

// Integer ranges exclude their upper bound, while float ranges are allowed to reach it. The two
// flags make sure that both ends of 2 to 4 really turn up in the 2000 draws, not just that nothing
// falls outside.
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
    // An empty or reversed integer range gives back its first argument, here 5.
    EXPECT_EQ(r.Range(5, 1), 5);
    EXPECT_FLOAT_EQ(r.Range(2.0f, 2.0f), 2.0f);

    Random a(99), b(99);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    // The sequence is part of what a seeded replay depends on (recorded bot runs, play tests):
    // it is pinned here so that it cannot change silently.
    Random c(1);
    std::vector<int> first;
    // Any change to how a draw is made or mapped to a range alters these five numbers, and with
    // them every recorded run that relies on a seed.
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

    // The vector (3, 4) has length 5, so it is scaled down to length 1 with its direction kept:
    // 3/5 = 0.6 and 4/5 = 0.8.
    in.FeedJoystick({3, 4});
    EXPECT_NEAR(in.joystickHorizontal(), 0.6f, 1e-6f);
    EXPECT_NEAR(in.joystickVertical(), 0.8f, 1e-6f);
    in.RecentreJoystick();
    EXPECT_EQ(in.joystickAxes(), Vec2(0, 0));

    in.FeedKey("r", true);
    EXPECT_TRUE(in.GetKeyDown("r"));
    e.Step(0.02f);
    // Like the pointer press, the key's down edge ends with the frame, while GetKey stays true
    // until the release is fed.
    EXPECT_FALSE(in.GetKeyDown("r"));
    EXPECT_TRUE(in.GetKey("r"));
    in.FeedKey("r", false);
    EXPECT_FALSE(in.GetKey("r"));
}


// What the game reads of the finger in one frame.
struct PointerFrame {
    bool pressed, held, released;
    Vec2 position;
    // Lets the test compare whole vectors of frames. Positions are compared exactly, which works
    // because the fed coordinates are small whole numbers.
    bool operator==(const PointerFrame&) const = default;
};

// GoogleTest finds this by argument lookup and uses it in failure messages, so it must stay in the
// namespace of PointerFrame.
void PrintTo(const PointerFrame& f, std::ostream* os) {
    *os << (f.pressed ? "pressed " : "") << (f.held ? "held " : "") << (f.released ? "released " : "") << "at ("
        << f.position.x << ", " << f.position.y << ")";
}

// 'd', 'm' and 'u' feed a press, a move and a release, each at the next x (1, 2, 3 ...).
struct FeedCase {
    // Becomes part of the generated test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    const char* fedInOneFrame;
    // One entry for each frame that has something to show. It must not be empty, since the test
    // reads the last entry.
    std::vector<PointerFrame> frames;
};

void PrintTo(const FeedCase& c, std::ostream* os) { *os << c.name; }

class PointerFeedTest : public ::testing::TestWithParam<FeedCase> {};

TEST_P(PointerFeedTest, EveryPressAndReleaseReachesAFrameInOrder) {
    const FeedCase& c = GetParam();
    Engine e;
    Input& in = e.input();
    float x = 0;
    for (const char* k = c.fedInOneFrame; *k; ++k) {
        const Vec2 at{++x, 0};
        if (*k == 'd') in.FeedPointerDown(at);
        if (*k == 'm') in.FeedPointerMove(at);
        if (*k == 'u') in.FeedPointerUp(at);
    }
    std::vector<PointerFrame> seen;
    // Reads before stepping, because the first events count in the frame they are fed in. The
    // extra round is the quiet frame added to expected below.
    for (std::size_t i = 0; i < c.frames.size() + 1; ++i) {
        seen.push_back({in.pointerPressed(), in.pointerHeld(), in.pointerReleased(), in.pointerPosition()});
        e.Step(0.02f);
    }
    std::vector<PointerFrame> expected = c.frames;
    const PointerFrame last = expected.back();
    expected.push_back({false, last.held, false, last.position});  // and nothing is left over
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(in.pointerEventsWaiting(), 0u);
}

// A press that follows a release has to wait for the next frame, along with what comes after it.
// In "dmumdm" the events sit at x = 1 to 6: the first frame takes d, m, u and the loose move,
// ending at 4, and the second takes the press at 5 and the move to 6.
INSTANTIATE_TEST_SUITE_P(
    InputTest, PointerFeedTest,
    ::testing::Values(
        FeedCase{"PressAndDrag", "dmm", {{true, true, false, {3, 0}}}},
        FeedCase{"TapInOneFrame", "dmu", {{true, false, true, {3, 0}}}},
        // The window's second drag begun within the frame the first ended: its press used to
        // share the frame with the release, which the interface handled after it.
        FeedCase{"SecondDragAfterARelease", "dmumdm", {{true, false, true, {4, 0}}, {true, true, false, {6, 0}}}},
        FeedCase{"TwoTaps", "dudu", {{true, false, true, {2, 0}}, {true, false, true, {4, 0}}}},
        FeedCase{"ThreeTaps", "dududu",
                 {{true, false, true, {2, 0}}, {true, false, true, {4, 0}}, {true, false, true, {6, 0}}}},
        FeedCase{"ReleaseWithoutPressIsNoEdge", "um", {{false, false, false, {2, 0}}}}),
    [](const auto& feed) { return std::string(feed.param.name); });

TEST(InputTest, AReleaseAfterAHeldPressThenAPressWaitsForTheNextFrame) {
    Engine e;
    Input& in = e.input();
    // The second argument marks the press as over the interface. The Step after it uses up the
    // press edge, so the release below meets a pointer that is merely held.
    in.FeedPointerDown({1, 1}, true);
    e.Step(0.02f);
    in.FeedPointerUp({2, 2});
    in.FeedPointerDown({5, 5});  // not over the interface, unlike the first
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.pointerPressed());
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), Vec2(2, 2)) << "the release is read where it happened";
    EXPECT_EQ(in.pointerEventsWaiting(), 1u);
    e.Step(0.02f);
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_FALSE(in.pointerReleased());
    EXPECT_FALSE(in.pointerOverInterface()) << "the waiting press keeps what it was fed with";
    EXPECT_EQ(in.pointerPosition(), Vec2(5, 5));
}

}  // namespace
}  // namespace easel::test
