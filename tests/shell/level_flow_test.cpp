// Level flow and HUD: the continue draw, the win and loss sequences with their analytics,
// the tall-screen rule, the tutorial panel, retry, stars and the small HUD behaviours.
#include <set>

#include "ShellFixture.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"
#include "shell/CanvasManager.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/StarsController.h"
#include "shell/TimerPanel.h"
#include "shell/UIManager.h"

using namespace easel;
using namespace easel::game;

namespace {

// Puts UIManager into a small HUD scene and checks what a level's start, win, loss, retry and
// continue leave behind in the preferences, the journal, the log, the haptics and the scene
// objects. StartAtLevel stores the level, registers a build list and loads one of its scenes, then
// runs a frame so that the manager is up before a test calls it. Taps that change the scene are
// followed by a Step, after which the test works with the new scene's manager. The tests of plain
// rules, such as the continue draw and the economy tables, call the functions directly on tables
// of cases.
class LevelFlowTest : public shelltest::ShellTest {
protected:
    // A level scene with the HUD pieces UIManager refers to.
    static void BuildLevel(Scene& s, bool withConfetti = true) {
        GameObject* cam = s.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        if (withConfetti) s.CreateObject("Confetti", &cam->transform())->AddComponent<ParticleEffect>();
        GameObject* canvas = s.CreateObject("HUD");
        GameObject* levelBox = s.CreateObject("LevelBox", &canvas->transform());
        // The x of 33 is a marker: the tall-screen test expects it back unchanged beside a new y.
        levelBox->AddComponent<UIRect>()->anchoredPosition = {33, 0};
        auto* current = s.CreateObject("CurrentLevel", &levelBox->transform())->AddComponent<UIText>();
        auto* next = s.CreateObject("NextLevel", &levelBox->transform())->AddComponent<UIText>();
        GameObject* tutorial = s.CreateObject("TutorialPanel", &canvas->transform());
        // Hidden from the outset, so a test that finds it active knows the level start turned it
        // on. The hand below starts visible.
        tutorial->SetActive(false);
        GameObject* hand = s.CreateObject("Hand", &canvas->transform());
        GameObject* win = s.CreateObject("WinPanel", &canvas->transform());
        win->SetActive(false);
        auto* winRow = s.CreateObject("WinRow", &win->transform())->AddComponent<UIText>();
        GameObject* lose = s.CreateObject("LosePanel", &canvas->transform());
        lose->SetActive(false);
        auto* row = s.CreateObject("Row", &canvas->transform())->AddComponent<UIText>();
        GameObject* managers = s.CreateObject("Managers");
        auto* ui = managers->AddComponent<UIManager>();
        // The references are filled in after AddComponent, so anything that runs inside that call
        // still sees them unset.
        ui->currentLevelText = current;
        ui->nextLevelText = next;
        ui->tutorialPanel = tutorial;
        ui->cursorTransform = &hand->transform();
        ui->levelCompletePanel = win;
        ui->levelFailedPanel = lose;
        ui->rowText = row;
        ui->winPanelRowText = winRow;
        // Continue and retry are both expected to leave this count in the "Gem" preference.
        ui->gemCount = 17;
    }
    // The stored level and the build index are separate because level numbers go on past the end
    // of the scene list. The preferences are written before the load so that the scene starts up
    // with them. Index 0 is left without a HUD.
    void StartAtLevel(int level, int buildIndex, int sceneCount = 6) {
        prefs().SetInt("level", level);
        prefs().SetInt("FirstLogin", 2);
        UseBuildList(sceneCount, [this](int index, Scene& s) {
            ++builds;
            if (index > 0) BuildLevel(s);
        });
        ASSERT_TRUE(engine->LoadSceneNow(buildIndex));
        Step();
    }
    // Looks the manager up on each call; a reference kept across a scene change would belong to
    // the old scene.
    UIManager& ui() { return *UIManager::instance.get(); }
    // The `true` takes hidden objects into the search: tests look up WinPanel and LosePanel by
    // name while they may still be inactive.
    GameObject* Find(const char* name) { return engine->activeScene().Find(name, true); }
    int builds = 0;
};

// storedLevel is the level already raised by the win. Below the scene count it is itself the next
// index: 5 of 6 scenes gives scene 5. From 6 on the scene is drawn from 2 to 5 without the active
// one, so level 7 in scene 2 leaves 3, 4 and 5. Scene 1 is not among the candidates.
TEST_F(LevelFlowTest, ContinueChoiceWithSixScenes) {
    struct Case {
        int storedLevel, activeIndex;
        std::set<int> allowed;
        bool drawn;
    };
    const Case cases[] = {
        {2, 1, {2}, false},
        {4, 3, {4}, false},
        {5, 4, {5}, false},
        {6, 5, {2, 3, 4}, true},
        {7, 2, {3, 4, 5}, true},
        {9, 4, {2, 3, 5}, true},
        {12, 1, {2, 3, 4, 5}, true},  // level past the list while in scene 1 (a retry of it)
    };
    // The fixed seed makes the draws repeatable. With an even draw among four candidates, 200
    // tries miss a given one with a chance of 0.75 to the power 200, so the check on `seen` is not
    // a matter of luck.
    Random random(7);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            bool drawn = false;
            const int index = UIManager::ChooseContinueScene(c.storedLevel, 6, c.activeIndex, random, drawn);
            EXPECT_TRUE(c.allowed.count(index)) << "level " << c.storedLevel << " at " << c.activeIndex << " gave " << index;
            EXPECT_EQ(drawn, c.drawn);
            seen.insert(index);
        }
        EXPECT_EQ(seen, c.allowed) << "every candidate is drawn sometimes";
    }
}

// Both levels are past their list, so a draw would be due. With three scenes the range 2..2 holds
// just the active scene 2; with two scenes the range 2..1 is empty.
TEST_F(LevelFlowTest, ContinueWithNoOtherSceneToDraw) {
    struct Case {
        int sceneCount, storedLevel, activeIndex, expected;
    };
    // Only the active scene is left in 2..C-1 (or nothing): the active scene is played again.
    const Case cases[] = {{3, 5, 2, 2}, {2, 4, 1, 1}};
    Random random(1);
    for (const Case& c : cases) {
        // Starts as true, so the false expected below has to be written by the call.
        bool drawn = true;
        EXPECT_EQ(UIManager::ChooseContinueScene(c.storedLevel, c.sceneCount, c.activeIndex, random, drawn), c.expected);
        EXPECT_FALSE(drawn);
    }
}

TEST_F(LevelFlowTest, WinThenContinueToTheNextScene) {
    StartAtLevel(3, 3);
    // Drops the reports of the first load, because the journal is compared as a whole below.
    journal.clear();
    ui().UpdateRowText(7);
    ui().StartLevelComplete(1);
    EXPECT_EQ(ui().levelState, LevelState::Win);
    // The stored level goes from 3 to 4 at the win itself, before the panel or the tap, while the
    // reports still name level 3, the one just finished.
    EXPECT_EQ(prefs().GetInt("level"), 4);
    EXPECT_EQ(journal, (std::vector<std::string>{R"(event level_finish {"level":3,"result":"win"})", "flush",
                                                 "progression complete level 3"}));
    EXPECT_EQ(haptics->count(HapticPulse::Success), 1);
    EXPECT_EQ(Find("WinRow")->GetComponent<UIText>()->text, "#7");
    EXPECT_TRUE(Find("WinRow")->activeSelf()) << "the HUD shows its row, and so does the panel";
    // The argument 1 is the panel's delay in seconds: still hidden after 0.9, shown by 1.1.
    StepSeconds(0.9);
    EXPECT_FALSE(Find("WinPanel")->activeSelf());
    StepSeconds(0.2);
    EXPECT_TRUE(Find("WinPanel")->activeSelf());
    // The state is already Win, so this call must not raise the level to 5.
    ui().StartLevelComplete(1);
    EXPECT_EQ(prefs().GetInt("level"), 4) << "a second win is refused";
    journal.clear();
    ui().OnTapToContinue();
    Step();
    EXPECT_EQ(ActiveIndex(), 4);
    EXPECT_EQ(prefs().GetInt("FirstLogin"), 2);
    EXPECT_EQ(prefs().GetInt("Gem"), 17);
    // Gives the new scene another frame before its start reports are compared.
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{R"(event level_started {"level":4})", "flush",
                                                 "progression start level 4"}));
    EXPECT_TRUE(capture->Contains("reported event: level_started"));
}

// Winning level 5 stores 6, which equals the scene count, so continue draws. Scene 5 is active and
// drops out, which leaves 2 to 4.
TEST_F(LevelFlowTest, AfterTheLastSceneContinueDrawsAndStoresTheScene) {
    StartAtLevel(5, 5);
    ui().StartLevelComplete(0);
    EXPECT_EQ(prefs().GetInt("level"), 6);
    ui().OnTapToContinue();
    Step();
    const int drawn = ActiveIndex();
    EXPECT_TRUE(drawn >= 2 && drawn <= 4) << drawn;
    EXPECT_EQ(prefs().GetInt("sceneNumber"), drawn);
    // No level is won in between, so the stored level stays 6 and each tap draws again. Scene 5
    // can come up now, as long as it is not the active one.
    for (int i = 0; i < 10; ++i) {
        const int before = ActiveIndex();
        UIManager::instance->OnTapToContinue();
        Step();
        EXPECT_NE(ActiveIndex(), before);
        EXPECT_GE(ActiveIndex(), 2);
        EXPECT_EQ(prefs().GetInt("sceneNumber"), ActiveIndex());
    }
}

TEST_F(LevelFlowTest, LossReportsAndShowsThePanel) {
    StartAtLevel(2, 2);
    journal.clear();
    ui().StartLevelFailed(0.5f);
    EXPECT_EQ(ui().levelState, LevelState::Lose);
    EXPECT_FALSE(ui().levelComplete);
    EXPECT_EQ(journal, (std::vector<std::string>{R"(event level_finish {"level":2,"result":"lose"})", "flush",
                                                 "progression fail level 2"}));
    EXPECT_EQ(haptics->count(HapticPulse::Failure), 1);
    // A loss leaves the stored level alone, so the same level is played again.
    EXPECT_EQ(prefs().GetInt("level"), 2);
    StepSeconds(0.6);
    EXPECT_TRUE(Find("LosePanel")->activeSelf());
}

TEST_F(LevelFlowTest, RetryReloadsAndReportsTheSameLevel) {
    StartAtLevel(4, 4);
    journal.clear();
    ui().OnTapToRetry();
    // One frame for the reload and one more for the level to start. The list compared below holds
    // a single start event, so a retry that reported twice would fail.
    Step(2);
    EXPECT_EQ(ActiveIndex(), 4);
    EXPECT_EQ(prefs().GetInt("Gem"), 17);
    EXPECT_EQ(JournalOf("event level_started"), (std::vector<std::string>{R"(event level_started {"level":4})"}));
}

TEST_F(LevelFlowTest, HoldingRReloadsEveryFrame) {
    StartAtLevel(2, 2);
    // Taken after the first load, so the difference counts reloads only. Three frames with the key
    // down give three builds; the two frames after the release must add none.
    const int before = builds;
    engine->input().FeedKey("r", true);
    Step(3);
    engine->input().FeedKey("r", false);
    Step(2);
    EXPECT_EQ(builds - before, 3);
}

// The rule is height divided by width, with 2 itself counted as tall: 2160 / 1080 is exactly 2 and
// gets the wide field of view, while 2159 / 1080 is just below and does not.
TEST_F(LevelFlowTest, TallScreenRule) {
    struct Case {
        float width, height;
        float fov, levelY;
        const char* line;
    };
    const Case cases[] = {
        {1080, 2340, 80, -70, "x gen= TRUE"},
        {1080, 1920, 71, -10, "x gen= FALSE"},
        {1080, 2160, 80, -70, "x gen= TRUE"},  // exactly 2
        {1080, 2159, 71, -10, "x gen= FALSE"},
    };
    for (const Case& c : cases) {
        // A new engine for each case, because the screen size has to be set before the level
        // starts and applies the rule.
        engine = std::make_unique<Engine>();
        engine->input().screenSize = {c.width, c.height};
        // Without this, a line logged by an earlier case with the same answer would satisfy the
        // check.
        capture->Clear();
        StartAtLevel(2, 2);
        EXPECT_EQ(Camera::main()->fieldOfView, c.fov) << c.width << "x" << c.height;
        const UIRect* box = Find("LevelBox")->GetComponent<UIRect>();
        EXPECT_EQ(box->anchoredPosition, Vec2(33, c.levelY)) << "x is kept";
        EXPECT_TRUE(capture->Contains(c.line));
    }
    EXPECT_TRUE(UIManager::IsTallScreen(1080, 2340));
    EXPECT_FALSE(UIManager::IsTallScreen(1080, 1920));
}

TEST_F(LevelFlowTest, TutorialPanelOnTheFirstLevelOfARunUntilThePress) {
    prefs().SetInt("level", 1);
    UseBuildList(3, [](int index, Scene& s) {
        if (index > 0) BuildLevel(s);
    });
    // StartAtLevel would store 2 here, so this test sets up its build list and preferences itself.
    prefs().SetInt("FirstLogin", 1);
    ASSERT_TRUE(engine->LoadSceneNow(1));
    Step(2);
    EXPECT_TRUE(Find("TutorialPanel")->activeSelf());
    EXPECT_EQ(Find("CurrentLevel")->GetComponent<UIText>()->text, "Level 1");
    EXPECT_EQ(Find("NextLevel")->GetComponent<UIText>()->text, "2");
    Step(10);
    EXPECT_TRUE(Find("TutorialPanel")->activeSelf()) << "stays until pressed";
    // The press is not released until after the checks, so going down is enough to take the hint
    // away.
    engine->input().FeedPointerDown({100, 100});
    Step(2);
    EXPECT_FALSE(Find("TutorialPanel")->activeSelf());
    EXPECT_FALSE(Find("Hand")->activeSelf());
    EXPECT_FALSE(ui().tutorialPanelActive);
    engine->input().FeedPointerUp({100, 100});
    ui().StartLevelComplete(0);
    // The win raised the level to 2, which is below the three scenes, so continue goes straight to
    // scene 2 without a draw.
    ui().OnTapToContinue();
    Step(3);
    EXPECT_EQ(ActiveIndex(), 2);
    EXPECT_FALSE(Find("TutorialPanel")->activeSelf()) << "later levels of the run start without it";
}

TEST_F(LevelFlowTest, ConfettiAndItsAbsence) {
    StartAtLevel(2, 2);
    GameObject* confetti = Find("Confetti");
    // BuildLevel leaves the confetti active, so it is the level start that hid it.
    EXPECT_FALSE(confetti->activeSelf()) << "hidden at level start";
    ui().StartLevelComplete(1);
    // Checked with no time passed: the confetti does not wait for the delay of 1 that holds back
    // the panel.
    EXPECT_TRUE(confetti->activeSelf());
    EXPECT_EQ(confetti->transform().parent(), nullptr) << "thrown free of the camera";

    engine = std::make_unique<Engine>();
    UseBuildList(3, [](int index, Scene& s) {
        if (index > 0) BuildLevel(s, false);
    });
    // The message comes while the level starts, so the log is emptied before the load.
    capture->Clear();
    ASSERT_TRUE(engine->LoadSceneNow(1));
    Step();
    EXPECT_TRUE(capture->Contains("Cannot found any confetti in camera"));
}

// Results from 0 to 24 give star 0, 25 to 74 star 1, and 75 or more star 2, the only one that wins
// the level. A negative result also ends up at star 2.
TEST_F(LevelFlowTest, StarsTable) {
    struct Case {
        int result, star;
        bool wins;
    };
    const Case cases[] = {{0, 0, false}, {24, 0, false}, {25, 1, false}, {74, 1, false},
                          {75, 2, true}, {300, 2, true}, {-1, 2, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(StarsController::StarFor(c.result), c.star) << c.result;
        // Each result needs a level that is not yet won, since a second win is refused.
        engine = std::make_unique<Engine>();
        StartAtLevel(3, 3);
        GameObject* stars = engine->activeScene().CreateObject("Stars");
        // All three start hidden, and the star number is the child's index, so the active child
        // shows which one was chosen.
        for (int i = 0; i < 3; ++i) engine->activeScene().CreateObject("Star", &stars->transform())->SetActive(false);
        stars->AddComponent<StarsController>()->StarsActive(c.result);
        EXPECT_TRUE(stars->transform().GetChild(c.star)->gameObject().activeSelf()) << c.result;
        EXPECT_EQ(ui().levelState == LevelState::Win, c.wins) << c.result;
        EXPECT_EQ(prefs().GetInt("level"), c.wins ? 4 : 3) << c.result;
        if (c.wins) {
            stars->GetComponent<StarsController>()->StarsActive(100);
            EXPECT_EQ(prefs().GetInt("level"), 4) << "no second win";
        }
    }
}

TEST_F(LevelFlowTest, TimerPanelStartsPlayingAndHidesItself) {
    StartAtLevel(2, 2);
    EXPECT_EQ(ui().levelState, LevelState::Stop);
    GameObject* panel = engine->activeScene().CreateObject("Timer");
    auto* timer = panel->AddComponent<TimerPanel>();
    // The methods are called by name through the type registry, so these strings have to match the
    // names registered there.
    EXPECT_TRUE(TypeRegistry::Call(*timer, "TimerPanelControll"));
    EXPECT_EQ(ui().levelState, LevelState::Playing);
    EXPECT_TRUE(TypeRegistry::Call(*timer, "FalseObj"));
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(LevelFlowTest, SingletonsKeepTheFirstCopy) {
    StartAtLevel(2, 2);
    Scene& s = engine->activeScene();
    LevelUpFeaturesDataSO economy;
    auto* first = s.CreateObject("Economy 1")->AddComponent<LevelUpFeatures>();
    // Only the first copy gets the data, so finding it through Instance later shows that the
    // second copy did not take over.
    first->levelUpFeaturesDataSO = &economy;
    s.CreateObject("Economy 2")->AddComponent<LevelUpFeatures>();
    s.CreateObject("Canvases 1")->AddComponent<CanvasManager>();
    s.CreateObject("Canvases 2")->AddComponent<CanvasManager>();
    // Its rival is the UIManager that BuildLevel already put on "Managers", so one extra copy is
    // enough here.
    s.CreateObject("UI 2")->AddComponent<UIManager>();
    Step();
    EXPECT_EQ(LevelUpFeatures::Instance.get(), first);
    EXPECT_EQ(LevelUpFeatures::Instance->levelUpFeaturesDataSO.get(), &economy);
    EXPECT_EQ(s.Find("Economy 2"), nullptr);
    EXPECT_EQ(s.Find("Canvases 2"), nullptr);
    EXPECT_NE(s.Find("Canvases 1"), nullptr);
    EXPECT_EQ(s.Find("UI 2"), nullptr);
}

// A value table needs one entry more than its price table, because entry 0 applies before the
// first purchase: three prices give levels 0 to 3 and so four entries. An index outside the table
// is held to its nearest end, so with three entries 3 reads the last and -1 the first. An empty
// table returns the fallback passed in, here 0.5.
TEST_F(LevelFlowTest, EconomyValueTablesPastTheirEnd) {
    LevelUpFeaturesDataSO e;
    e.PlayerLevelUpMoney = {60, 150, 350};
    e.PlayerCapacity = {3, 4, 5, 6};
    EXPECT_EQ(e.PlayerCapacityAt(3), 6) << "fully upgraded reads the entry at the price count";
    e.PlayerCapacity = {3, 4, 5};
    EXPECT_EQ(e.PlayerCapacityAt(3), 5) << "a short table holds on to its last entry";
    const auto problems = e.TableProblems();
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0], "PlayerCapacity has 3 entries; PlayerLevelUpMoney has 3 prices, so it needs 4");
    EXPECT_EQ(e.PlayerCapacityAt(-1), 3);
    EXPECT_EQ(LevelUpFeaturesDataSO{}.ChargeSpeedAt(2, 0.5f), 0.5f);
}

}  // namespace
