// The render quality a run uses: the setting read from the preferences and the command line,
// and the automatic choice driven by frame times (steps down under load, back up when there
// is room, and does not flicker between two rungs when a step up keeps failing).
#include <gtest/gtest.h>

#include <functional>

#include "frontend/RenderQuality.h"
#include "platform/data/Preferences.h"

namespace easel::test {
namespace {

TEST(QualitySettingTest, PreferencesAndFlagsCombinePartByPart) {
    struct Case {
        int scalePref, shadowPref;  // -1: absent
        const char* scaleFlag;
        const char* shadowFlag;
        bool deterministic;
        QualitySetting expected;
    };
    const Case cases[] = {
        {-1, -1, "", "", false, {}},                                              // nothing set: automatic
        {75, 2, "", "", false, {0.75f, ShadowQuality::Low}},                      // from the preferences
        {75, 2, "auto", "", false, {std::nullopt, ShadowQuality::Low}},           // a flag makes one part automatic
        {75, 2, "0.5", "high", false, {0.5f, ShadowQuality::High}},               // flags win
        {30, 9, "", "", false, {}},                                               // out of range reads as automatic
        {-1, -1, "", "", true, {1.0f, ShadowQuality::High}},                      // a screenshot: the best
        {-1, -1, "auto", "auto", true, {}},                                       // unless asked for automatic
        {-1, 1, "", "", true, {1.0f, ShadowQuality::Off}},                        // fixed parts stay fixed
        {-1, -1, "0.3", "ultra", false, {}},                                      // bad flags are ignored
    };
    for (const Case& c : cases) {
        Preferences prefs;  // memory only
        if (c.scalePref >= 0) prefs.SetInt(kRenderScaleKey, c.scalePref);
        if (c.shadowPref >= 0) prefs.SetInt(kShadowQualityKey, c.shadowPref);
        const QualitySetting got = ResolveQualitySetting(prefs, c.scaleFlag, c.shadowFlag, c.deterministic);
        EXPECT_EQ(got, c.expected) << c.scalePref << " " << c.shadowPref << " '" << c.scaleFlag << "' '"
                                   << c.shadowFlag << "' " << c.deterministic;
    }
}

TEST(QualitySettingTest, WrittenSettingReadsBack) {
    for (const QualitySetting& s : {QualitySetting{}, QualitySetting{0.65f, ShadowQuality::Medium},
                                    QualitySetting{std::nullopt, ShadowQuality::Off}, QualitySetting{1.0f, std::nullopt}}) {
        Preferences prefs;
        WriteQualitySetting(prefs, s);
        EXPECT_EQ(ReadQualitySetting(prefs), s);
    }
}

// Drives the automatic choice with a frame cost per rung for `seconds` at 60 frames a second;
// returns the number of changes.
int Drive(AutoQuality& q, const std::function<double(const RenderQuality&, double)>& cost, double seconds,
          double* clock = nullptr) {
    double t = clock ? *clock : 0;
    int changes = 0;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        const double work = cost(q.current(), t);
        changes += q.Observe(work, std::max(work, 1000.0 / 60)) ? 1 : 0;
        t += std::max(work, 1000.0 / 60) / 1000;
    }
    if (clock) *clock = t;
    return changes;
}

TEST(AutoQualityTest, StepsDownUnderLoadAndBackUpWhenThereIsRoom) {
    AutoQuality q;
    ASSERT_FALSE(q.fixed());
    EXPECT_EQ(q.current(), (RenderQuality{1.0f, ShadowQuality::High}));
    // A heavy scene: each rung costs its share of pixels of 40 ms.
    double clock = 0;
    auto heavy = [](const RenderQuality& r, double) { return 40.0 * r.scale * r.scale; };
    Drive(q, heavy, 6, &clock);
    EXPECT_LE(q.current().scale, 0.65f) << Describe(q.current());
    EXPECT_LE(40.0 * q.current().scale * q.current().scale, q.budgetMs()) << "settles where frames fit";
    const int rung = q.rung();
    EXPECT_EQ(Drive(q, heavy, 5, &clock), 0) << "and stays there";
    EXPECT_EQ(q.rung(), rung);

    // The scene empties: frames of 3 ms at any rung bring it back to the best.
    Drive(q, [](const RenderQuality&, double) { return 3.0; }, 20, &clock);
    EXPECT_EQ(q.rung(), 0);
}

TEST(AutoQualityTest, FarOverBudgetStepsTwoRungsAtOnce) {
    AutoQuality q;
    int frames = 0;
    while (q.rung() == 0 && frames < 200) {
        q.Observe(60, 60);
        ++frames;
    }
    EXPECT_EQ(q.rung(), 2);
    EXPECT_LE(frames, 31) << "ten frames to settle, twenty to judge";
}

TEST(AutoQualityTest, SlowFramesAreJudgedByTimeNotByCount) {
    // A frame of 250 ms: waiting for 30 of them would leave the player at 4 fps for 7 s a rung.
    AutoQuality q;
    double seconds = 0;
    while (q.rung() < static_cast<int>(q.ladder().size()) - 1 && seconds < 30) {
        q.Observe(250, 250);
        seconds += 0.25;
    }
    EXPECT_EQ(q.rung(), static_cast<int>(q.ladder().size()) - 1);
    EXPECT_LE(seconds, 4.0) << "the lowest rung within a few seconds";
}

TEST(AutoQualityTest, AStepUpThatFailsIsRetriedLessAndLessOften) {
    AutoQuality q;
    // The best rung costs 20 ms (over the 15 ms budget), every other one 8 ms (under 65 %):
    // a naive choice would go up and down every few seconds.
    auto cost = [](const RenderQuality& r, double) { return r == RenderQuality{1.0f, ShadowQuality::High} ? 20.0 : 8.0; };
    double clock = 0;
    const int first = Drive(q, cost, 60, &clock);
    const int later = Drive(q, cost, 60, &clock);
    EXPECT_LE(first, 12) << "tries after 10, 20, 40 s";
    EXPECT_LE(later, 4) << "then once every 80 s at most";
    EXPECT_EQ(q.rung(), 1);
}

TEST(AutoQualityTest, FixedPartsAreKeptAndBothFixedNeverChanges) {
    AutoQuality scaleFixed(QualitySetting{0.75f, std::nullopt});
    for (const RenderQuality& r : scaleFixed.ladder()) EXPECT_EQ(r.scale, 0.75f);
    ASSERT_GE(scaleFixed.ladder().size(), 2u) << "shadows still chosen";
    Drive(scaleFixed, [](const RenderQuality&, double) { return 50.0; }, 5);
    EXPECT_EQ(scaleFixed.current().shadows, ShadowQuality::Low);

    AutoQuality shadowsFixed(QualitySetting{std::nullopt, ShadowQuality::Off});
    for (const RenderQuality& r : shadowsFixed.ladder()) EXPECT_EQ(r.shadows, ShadowQuality::Off);
    Drive(shadowsFixed, [](const RenderQuality&, double) { return 50.0; }, 5);
    EXPECT_EQ(shadowsFixed.current().scale, kMinRenderScale);

    AutoQuality both(QualitySetting{0.85f, ShadowQuality::Medium});
    EXPECT_TRUE(both.fixed());
    EXPECT_EQ(Drive(both, [](const RenderQuality&, double) { return 50.0; }, 5), 0);
    EXPECT_EQ(both.current(), (RenderQuality{0.85f, ShadowQuality::Medium}));
}

}  // namespace
}  // namespace easel::test
