// Boot: the scene choice from the preferences store, the first and later starts, and the
// analytics install/update option.
#include <optional>

#include "ShellFixture.h"
#include "services/AdsManager.h"
#include "shell/Preload.h"

using namespace easel;
using namespace easel::game;

namespace {

// Boots a small build list and checks which level scene the stored preferences lead to, and what
// the start writes back to them. Tests put their preferences in place before StartGame, which
// loads scene 0 with Preload and AdsManager; they then step past the wait and read the active
// scene, the preferences and the log. The choice itself is also tested directly, through
// ChooseLevelScene on a separate store, without an engine run.
class BootTest : public shelltest::ShellTest {
protected:
    static constexpr float kWait = 2.0f;
    // Build index 0 is the boot scene (Preload and AdsManager); the others are empty levels.
    void StartGame(int sceneCount = 6) {
        UseBuildList(sceneCount, [](int index, Scene& s) {
            if (index != 0) return;
            GameObject* boot = s.CreateObject("Boot");
            boot->AddComponent<Preload>()->waitTime = kWait;
            s.CreateObject("Ads")->AddComponent<AdsManager>();
        });
        ASSERT_TRUE(engine->LoadSceneNow(0));
    }
};

TEST_F(BootTest, SceneChoiceTable) {
    struct Case {
        const char* what;
        int sceneCount;
        // An empty optional means the key is absent, both for what is stored beforehand and for
        // what must be there afterwards.
        std::optional<int> level, sceneNumber;
        int expectedIndex;
        std::optional<int> levelAfter, sceneNumberAfter;
    };
    // A level from 1 to sceneCount - 1 is its own scene index. Past that, sceneNumber is used if
    // it lies from 2 to sceneCount - 1; otherwise scene 2 is taken and stored, or scene 1 when the
    // list has no scene 2. With 6 scenes, level 9 and scene 4 give 4, while level 12 and scene 8
    // give 2. A missing or lower level becomes 1 and is written back.
    const Case cases[] = {
        {"first start", 6, {}, {}, 1, 1, {}},
        {"level inside the list", 6, 5, {}, 5, 5, {}},
        {"level 1", 6, 1, {}, 1, 1, {}},
        {"level past the list, no scene stored", 6, 6, {}, 2, 6, 2},
        {"level past the list, scene stored", 6, 9, 4, 4, 9, 4},
        {"stored scene is the last one", 6, 7, 5, 5, 7, 5},
        // The build list shrank since the scene was stored: the draw's first scene is played.
        {"stored scene beyond a shrunk list", 6, 12, 8, 2, 12, 2},
        {"stored scene 1 is never a drawn one", 6, 12, 1, 2, 12, 2},
        {"stored scene negative", 6, 12, -4, 2, 12, 2},
        {"only one level scene left", 2, 5, 3, 1, 5, 1},
        // A damaged store must not send the boot back to itself.
        {"level 0", 6, 0, {}, 1, 1, {}},
        {"negative level", 6, -7, {}, 1, 1, {}},
    };
    for (const Case& c : cases) {
        Preferences p;
        if (c.level) p.SetInt("level", *c.level);
        if (c.sceneNumber) p.SetInt("sceneNumber", *c.sceneNumber);
        EXPECT_EQ(Preload::ChooseLevelScene(p, c.sceneCount, "level", "sceneNumber"), c.expectedIndex) << c.what;
        // Presence is checked apart from the value, so a key written where none belongs also
        // fails.
        EXPECT_EQ(p.HasKey("level"), c.levelAfter.has_value()) << c.what;
        if (c.levelAfter) {
            EXPECT_EQ(p.GetInt("level"), *c.levelAfter) << c.what;
        }
        EXPECT_EQ(p.HasKey("sceneNumber"), c.sceneNumberAfter.has_value()) << c.what;
        if (c.sceneNumberAfter) {
            EXPECT_EQ(p.GetInt("sceneNumber"), *c.sceneNumberAfter) << c.what;
        }
    }
    // A list of one scene holds just the boot scene, so there is nothing to choose.
    Preferences empty;
    EXPECT_EQ(Preload::ChooseLevelScene(empty, 1, "level", "sceneNumber"), -1) << "no level scene at all";
}

TEST_F(BootTest, FirstStartEver) {
    StartGame();
    Step();
    // Read in the first frame, while no level is stored; the scene choice at 2 s is what writes
    // level 1.
    EXPECT_FALSE(analytics->treatFirstActivationAsUpdate()) << "a new install";
    EXPECT_TRUE(progression->IsInitialized());
    // Together with the step after it, this brackets the 2 s wait: about 1.9 s, then 2.1 s.
    StepSeconds(kWait - 0.1);
    EXPECT_EQ(ActiveIndex(), 0) << "still waiting";
    StepSeconds(0.2);
    EXPECT_EQ(ActiveIndex(), 1);
    EXPECT_EQ(prefs().GetInt("level"), 1);
    EXPECT_EQ(prefs().GetInt("FirstLogin"), 1);
    EXPECT_EQ(prefs().GetInt("FirstAds"), 1);
    ASSERT_NE(AdsManager::instance.get(), nullptr) << "the advertising manager survives the load";
    // FirstTimeStart ran: 90 s after the level choice the first-run advert block ends.
    StepSeconds(89);
    EXPECT_EQ(prefs().GetInt("FirstAds"), 1);
    // The choice was made about 0.1 s before the 89 s began, so the check above falls near 89.1 s
    // and the next near 90.6 s, either side of the 90 s limit.
    StepSeconds(1.5);
    EXPECT_EQ(prefs().GetInt("FirstAds"), 2);
    EXPECT_TRUE(capture->Contains("FirstAd 2"));
}

TEST_F(BootTest, LaterStart) {
    // Stored before StartGame, because the first frame already decides between install and update.
    prefs().SetInt("level", 3);
    prefs().SetInt("FirstAds", 2);
    prefs().SetInt("FirstLogin", 2);
    StartGame();
    Step();
    EXPECT_TRUE(analytics->treatFirstActivationAsUpdate()) << "a stored level means an update";
    StepSeconds(kWait + 0.1);
    EXPECT_EQ(ActiveIndex(), 3);
    EXPECT_EQ(prefs().GetInt("FirstLogin"), 1) << "every start is a new run";
    EXPECT_EQ(prefs().GetInt("FirstAds"), 2);
    // Outlasts the 90 s timer. FirstAds is 2 already, so its value could not show that the timer
    // ran; the log line would.
    StepSeconds(95);
    EXPECT_FALSE(capture->Contains("FirstAd 2")) << "FirstTimeStart is for the very first start only";
}

TEST_F(BootTest, SecondStartAfterTheFirstRunEndedEarly) {
    // Quit within 90 s of the first start: "FirstAds" still holds 1, and becomes 2 now.
    prefs().SetInt("level", 1);
    prefs().SetInt("FirstAds", 1);
    StartGame();
    StepSeconds(kWait + 0.1);
    EXPECT_EQ(ActiveIndex(), 1);
    // Reached about 2 s into the run, far short of 90 s, so the start itself makes this change.
    // The missing log line after 95 s confirms that no timer was begun.
    EXPECT_EQ(prefs().GetInt("FirstAds"), 2);
    StepSeconds(95);
    EXPECT_FALSE(capture->Contains("FirstAd 2"));
}

TEST_F(BootTest, SocialClientIsActivatedOnceInitialised) {
    StartGame();
    // Well inside the 2 s wait, so the boot scene is still the active one when the social client
    // is checked.
    StepSeconds(0.5);
    EXPECT_TRUE(Services::social().IsInitialized());
    EXPECT_FALSE(capture->ContainsSubstring("Failed to Initialize"));
}

}  // namespace
