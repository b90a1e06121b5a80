// The frame-time summary the F3 readout and --stats show: percentiles by nearest rank, the
// warm-up left out of the run, the recent window by wall time, bad times harmless.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/FrameTimes.h"

namespace easel::test {
namespace {

TEST(FrameTimesTest, RunSummaryLeavesOutTheWarmUpAndRanksFrames) {
    FrameTimes t(5.0, 2.0);
    // Two seconds of slow start (shader compiles), then 100 frames of 1..100 ms in a shuffled order.
    for (int i = 0; i < 16; ++i) t.Add(100, 125, 3);
    for (int i = 0; i < 100; ++i) t.Add(1 + (i * 37) % 100, 16.0, 10 + i % 3);
    const FrameSummary run = t.Run();
    EXPECT_EQ(t.warmUpFrames(), 16);
    EXPECT_DOUBLE_EQ(t.warmUpWorstMs(), 100);
    ASSERT_EQ(run.frames, 100);
    EXPECT_DOUBLE_EQ(run.medianMs, 50);
    EXPECT_DOUBLE_EQ(run.p90Ms, 90);
    EXPECT_DOUBLE_EQ(run.p99Ms, 99);
    EXPECT_DOUBLE_EQ(run.worstMs, 100);
    EXPECT_NEAR(run.seconds, 1.6, 1e-6);
    EXPECT_NEAR(run.fps, 62.5, 1e-6);
    EXPECT_DOUBLE_EQ(run.intervalMedianMs, 16);
    EXPECT_EQ(run.drawCallsMedian, 11);
    EXPECT_EQ(run.drawCallsMax, 12);
    EXPECT_EQ(t.totalFrames(), 116);
}

TEST(FrameTimesTest, RecentCoversOnlyTheLastSecondsOfWallTime) {
    FrameTimes t(1.0, 0.0);
    const double tick = 1000.0 / 64;                  // exact in binary: the window's edge is sharp
    for (int i = 0; i < 150; ++i) t.Add(30, tick, 5);  // heavy frames
    for (int i = 0; i < 64; ++i) t.Add(4, tick, 7);    // then one second of light ones
    const FrameSummary recent = t.Recent();
    EXPECT_EQ(recent.frames, 64) << "only the frames of the last second";
    EXPECT_DOUBLE_EQ(recent.worstMs, 4);
    EXPECT_EQ(recent.drawCallsMedian, 7);
    EXPECT_NEAR(recent.fps, 64, 1e-9);
    EXPECT_EQ(t.Run().frames, 214);
}

TEST(FrameTimesTest, BadTimesCountAsZeroAndEmptySummariesAreZero) {
    FrameTimes t(5.0, 0.0);
    EXPECT_EQ(t.Recent().frames, 0);
    EXPECT_EQ(t.Run().medianMs, 0);
    t.Add(std::nan(""), -5, -2);
    t.Add(INFINITY, 10, 4);
    const FrameSummary s = t.Run();
    ASSERT_EQ(s.frames, 2);
    EXPECT_EQ(s.worstMs, 0);
    EXPECT_EQ(s.drawCallsMedian, 0);
    EXPECT_TRUE(std::isfinite(s.fps));
}

TEST(FrameTimesTest, TextsNameTheFigures) {
    FrameTimes t(5.0, 0.0);
    for (int i = 0; i < 60; ++i) t.Add(8, 16.5, 14);
    const auto lines = ReadoutLines(t.Recent(), "scale 1.00, shadows high (automatic)");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("fps"), std::string::npos);
    EXPECT_NE(lines[0].find("14 draw calls"), std::string::npos);
    EXPECT_NE(lines[1].find("8.0 ms median"), std::string::npos);
    EXPECT_NE(lines[2].find("shadows high"), std::string::npos);
    const std::string summary = RunSummaryText(t, "scale 1.00, shadows high (fixed)");
    for (const char* part : {"median 8.00 ms", "p90 8.00", "p99 8.00", "worst 8.00", "draw calls median 14", "(fixed)"})
        EXPECT_NE(summary.find(part), std::string::npos) << part << " in:\n" << summary;
}

}  // namespace
}  // namespace easel::test
