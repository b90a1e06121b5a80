/*
 * Checks that command line flags become the options a run starts with, that bad values are
 * refused, and that a run without a window ends on time. The parser tests go through one helper
 * that builds an argument list and hands back the result, whose ok flag is asserted before most of
 * the options are compared. The last test drives real engines and counts frames and quit calls.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "app/HeadlessRunner.h"
#include "app/RunOptions.h"

namespace easel::test {
namespace {

// The list is taken by value, so putting the program name in front changes only this copy. The
// name fills the slot argv[0] has in a real start; without it the first flag would sit there. No
// null pointer ends the array, so the count alone marks its end.
ParseResult Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "easel");
    return ParseRunOptions(static_cast<int>(args.size()), args.data());
}

TEST(RunOptionsTest, ReadsEveryFlagInBothSpellings) {
    // Value flags alternate between the two spellings, "--flag=value" and "--flag value"; the
    // parse further down swaps them.
    const auto r = Parse({"--headless", "--debug-lines", "--debug-keys", "--sample", "--scene-file=scenes/sample.json", "--frames", "120",
                          "--seconds=2.5", "--scene", "3", "--seed=42", "--content", "c", "--data-dir=d", "--screenshot",
                          "s.png", "--verbose"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 120);
    // Dereferenced because the limit can be absent, as it is in a run given no seconds.
    EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
    EXPECT_EQ(r.options.scene, 3);
    EXPECT_EQ(r.options.seed, 42u);
    EXPECT_EQ(r.options.contentDir, "c");
    EXPECT_EQ(r.options.dataDir, "d");
    EXPECT_EQ(r.options.screenshot, "s.png");
    EXPECT_TRUE(r.options.sampleScene);
    EXPECT_TRUE(r.options.debugLines);
    EXPECT_TRUE(r.options.debugKeys);
    EXPECT_EQ(r.options.sceneFile, "scenes/sample.json");
    EXPECT_FALSE(r.options.stats);
    // A bare --sample still gets a name; --sample=full-shop replaces it.
    EXPECT_EQ(r.options.sampleName, "sample");
    const auto shop = Parse({"--sample=full-shop"});
    ASSERT_TRUE(shop.ok) << shop.error;
    EXPECT_TRUE(shop.options.sampleScene);
    EXPECT_EQ(shop.options.sampleName, "full-shop");

    const auto q = Parse({"--stats", "--render-scale", "0.75", "--shadows=low"});
    ASSERT_TRUE(q.ok) << q.error;
    EXPECT_TRUE(q.options.stats);
    EXPECT_EQ(q.options.renderScale, "0.75");
    EXPECT_EQ(q.options.shadows, "low");
    const auto a = Parse({"--render-scale=auto", "--shadows", "auto"});
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.options.renderScale, "auto");
    EXPECT_EQ(a.options.shadows, "auto");
    EXPECT_TRUE(r.options.verbose);
    EXPECT_TRUE(Parse({"-v"}).options.verbose);
    EXPECT_FALSE(Parse({}).options.verbose) << "the terminal is quiet unless asked";
    const auto fresh = Parse({"--wallet=500", "--guide-seen"});
    ASSERT_TRUE(fresh.ok) << fresh.error;
    EXPECT_EQ(fresh.options.wallet, 500);
    EXPECT_TRUE(fresh.options.guideSeen);
    EXPECT_FALSE(Parse({}).options.wallet) << "a fresh game's own wallet unless asked";
    // The painter started at a later level plays it as a player who got there: past the guide.
    EXPECT_FALSE(Parse({"--bot", "draw-and-sell"}).options.guideSeen);
    EXPECT_FALSE(Parse({"--bot", "draw-and-sell", "--scene", "1"}).options.guideSeen);
    // The guide counts as seen from scene 2 on for this bot, whichever order the two flags come
    // in. Scene 1 and no scene leave it unseen, and another bot at scene 2 does not set it.
    EXPECT_TRUE(Parse({"--bot", "draw-and-sell", "--scene", "2"}).options.guideSeen);
    EXPECT_TRUE(Parse({"--scene=5", "--bot=draw-and-sell"}).options.guideSeen);
    EXPECT_FALSE(Parse({"--bot", "buy-areas", "--scene", "2"}).options.guideSeen);

    // Each value flag again in the other spelling reads the same.
    const auto s = Parse({"--scene-file", "scenes/sample.json", "--frames=120", "--seconds", "2.5", "--scene=3", "--seed",
                          "42", "--content=c", "--data-dir", "d", "--screenshot=s.png"});
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_EQ(s.options.frames, r.options.frames);
    EXPECT_EQ(s.options.seconds, r.options.seconds);
    EXPECT_EQ(s.options.scene, r.options.scene);
    EXPECT_EQ(s.options.seed, r.options.seed);
    EXPECT_EQ(s.options.contentDir, r.options.contentDir);
    EXPECT_EQ(s.options.dataDir, r.options.dataDir);
    EXPECT_EQ(s.options.screenshot, r.options.screenshot);
    EXPECT_EQ(s.options.sceneFile, r.options.sceneFile);
}

TEST(RunOptionsTest, RefusesBadValuesWithAMessageNamingTheFlag) {
    // Every row starts with the flag at fault, since the loop looks for args[0] in the message.
    // The rows cover missing or empty values, wrong types, numbers out of range, unknown choices
    // and an unknown flag.
    const std::vector<std::vector<const char*>> bad = {
        {"--frames"}, {"--frames", "-1"}, {"--frames", "ten"}, {"--seconds", "nan"}, {"--scene", "-2"},
        {"--seed", "x"}, {"--content"}, {"--data-dir="}, {"--bot", "dance"}, {"--scene-file"}, {"--bogus"},
        {"--render-scale", "0.4"}, {"--render-scale=1.5"}, {"--render-scale", "big"}, {"--shadows", "ultra"},
        {"--shadows"}, {"--sample=huge"}, {"--wallet", "-5"}, {"--wallet", "lots"},
    };
    for (const auto& args : bad) {
        const auto r = Parse(args);
        EXPECT_FALSE(r.ok) << args[0];
        // Cuts the flag at its '=': "--sample=huge" is looked for as "--sample". With no '=' find
        // gives npos, and substr then keeps the whole text.
        EXPECT_NE(r.error.find(std::string(args[0]).substr(0, std::string(args[0]).find('='))), std::string::npos)
            << r.error;
    }
}

TEST(HeadlessRunnerTest, StopsAtTheLimitAndQuitsLikeAnApplication) {
    struct QuitWatch : Behaviour {
        int quits = 0;
        void OnApplicationQuit() override { ++quits; }
    };
    struct Case {
        HeadlessRunLimits limits;
        std::int64_t frames;
    };
    // Limits are frames, then seconds. Half a second giving 30 frames means 60 frames to the
    // second, so in the last case 10 seconds would be 600 frames and the limit of 5 is reached
    // first.
    const Case cases[] = {
        {{10, std::nullopt}, 10},
        {{std::nullopt, 0.5}, 30},
        {{std::nullopt, std::nullopt}, 60},  // no limit: one second
        {{5, 10.0}, 5},
    };
    for (const auto& c : cases) {
        // A new engine for each case, so the frame count and the quit count both start from zero.
        Engine e;
        auto* w = e.activeScene().CreateObject("w")->AddComponent<QuitWatch>();
        const auto report = RunHeadless(e, c.limits);
        EXPECT_EQ(report.frames, c.frames);
        EXPECT_EQ(w->quits, 1);
        EXPECT_EQ(e.time().frameCount, c.frames);
    }
}

}  // namespace
}  // namespace easel::test
