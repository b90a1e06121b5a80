/*
 * Runs a level's screen flow: it prepares cameras, confetti and level texts at the start, ends the
 * level once as won or lost, and loads the next or the same scene. levelState is the shared gate:
 * the win and lose routines set it before they wait, and their callers test it first, so that an
 * ending is not played twice. The preference store carries the state between scenes: a win raises
 * the stored level, continue picks a scene from it, and the first-login value decides whether the
 * tutorial shows.
 */
#include "shell/UIManager.h"

#include "shell/CanvasManager.h"

#include "platform/render/SoundPlayer.h"

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/data/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/clients/Services.h"
#include "platform/core/TweenManager.h"
#include "platform/render/Camera.h"
#include "platform/render/ClipAnimation.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/WorldText.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"
#include "services/AdsManager.h"
#include "services/AnalyticsEvents.h"
#include "services/PreferenceKeys.h"

namespace easel::game {

static TypeRegistrar reg([] {
    using U = UIManager;
    TypeRegistry::Register<U, Behaviour>("UIManager");
    Fields<U>()
        .Field("feedbacks", &U::feedbacks)
        .Field("levelCompletePanel", &U::levelCompletePanel)
        .Field("levelFailedPanel", &U::levelFailedPanel)
        .Field("tutorialPanel", &U::tutorialPanel)
        .Field("currentLevelText", &U::currentLevelText)
        .Field("nextLevelText", &U::nextLevelText)
        .Field("speedLineParticle", &U::speedLineParticle)
        .Field("feedbackText", &U::feedbackText)
        .Field("inkPercentBar", &U::inkPercentBar)
        .Field("inkPercentText", &U::inkPercentText)
        .Field("cursorTransform", &U::cursorTransform)
        .Field("distanceFromCamera", &U::distanceFromCamera)
        .Field("gemCount", &U::gemCount)
        .Field("rowText", &U::rowText)
        .Field("failPanelRowText", &U::failPanelRowText)
        .Field("winPanelRowText", &U::winPanelRowText)
        .Field("handPosList", &U::handPosList)
        .Field("newFingerPrefab", &U::newFingerPrefab)
        .Field("videoFinger", &U::videoFinger);
    TypeRegistry::Operation<U>("OnTapToContinue", &U::OnTapToContinue);
    TypeRegistry::Operation<U>("OnTapToRetry", &U::OnTapToRetry);
    TypeRegistry::Operation<U>("HandAnim", &U::HandAnim);
    TypeRegistry::Operation<U>("GiveFeedback", &U::GiveFeedback);
    TypeRegistry::Operation<U>("SpeedLineSetActive", &U::SpeedLineSetActive);
    TypeRegistry::Operation<U>("UpdateRowText", &U::UpdateRowText);
    // Calls by name reach the Start... wrappers, which refuse a level that has already ended, and
    // not the routines, which do not check.
    TypeRegistry::Operation<U>("ActivateLevelCompletePanel", &U::StartLevelComplete);
    TypeRegistry::Operation<U>("ActivateLevelFailedPanel", &U::StartLevelFailed);
});

namespace {
// Clamped as the boot does, so that `+ 1` stays in range even if the boot has not run.
int StoredLevel() {
    const int level = Services::preferences().GetInt(prefkeys::kLevel);
    return level > prefkeys::kMaxLevel ? prefkeys::kMaxLevel : level;
}
void SetShown(const Ref<GameObject>& object, bool on) {
    if (GameObject* g = object.get()) g->SetActive(on);
}
}  // namespace

void UIManager::Awake() {
    // A second copy leaves before it touches instance, so the first one stays the manager that
    // other code reaches.
    if (instance && instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    instance = this;
    if (Engine* e = Engine::Current()) e->settings().targetFrameRate = kTargetFrameRate;
}

void UIManager::Start() {
    Engine& engine = *Engine::Current();
    engine.settings().screenNeverSleeps = true;
    Cam = Camera::main();
    // The list has to be filled before ConfettiSetActive below, which reports an error and does
    // nothing when it is empty, as it is without a main camera.
    confettiArray.clear();
    if (Camera* cam = Cam.get())
        for (ParticleEffect* p : cam->gameObject().GetComponentsInChildren<ParticleEffect>(true))
            confettiArray.emplace_back(p);
    SetFOV();
    ConfettiSetActive(false);
    UpdateLevelTexts();
    // The boot writes 1 on every application start, while continue and retry write 2, so this is
    // true for the first level after each boot and not just for a new player.
    const bool firstLevelOfRun = Services::preferences().GetInt(prefkeys::kFirstLogin) == 1;
    StartRoutine(TutorialPanelSetActive(firstLevelOfRun, 0));
    // The hint hand belongs to the tutorial panel: without the panel it would point at nothing.
    if (!firstLevelOfRun)
        if (Transform* hand = cursorTransform.get()) hand->gameObject().SetActive(false);
    // The finger copy is made only when videoFinger is set; Update finds finger empty otherwise
    // and skips the pointer tracking.
    if (videoFinger && newFingerPrefab) {
        if (const GameObject* original = newFingerPrefab.get())
            finger = Instantiate(*original, original->transform().position(), Quat(1, 0, 0, 0));
    }
    SendLevelStartData();
}

void UIManager::Update() {
    Input& input = Engine::Current()->input();
    // Any press takes the hint away, also a tap that went down and up within one frame.
    if ((input.pointerHeld() || input.pointerPressed()) && tutorialPanelActive) {
        StartRoutine(TutorialPanelSetActive(false, 0));
        if (Transform* hand = cursorTransform.get()) hand->gameObject().SetActive(false);
        // Clearing the flag makes this block run once and also ends HandAnim, which tests it
        // before each new pass.
        tutorialPanelActive = false;
    }
    ShowInkDisplayWhileDrawing();
    if (input.GetKey("r")) OnTapToRetry();
    if (input.GetKey("n")) OnTapToContinue();
    if (GameObject* f = finger.get(); f && Cam) {
        const Vec2 p = input.pointerPosition();
        // The third component is the depth at which the pointer is placed in the world; a 2D
        // pointer position has none of its own.
        f->transform().SetPosition(Cam->ScreenToWorldPoint(Vec3(p.x, p.y, distanceFromCamera)));
    }
}

// The object switched is the bar's parent, so bar and surroundings go together. It follows
// drawButtonCanvas and is hidden when there is no CanvasManager. SetActive is called only on a
// change, since this runs every frame.
void UIManager::ShowInkDisplayWhileDrawing() {
    UIImage* bar = inkPercentBar.get();
    Transform* display = bar ? bar->transform().parent() : nullptr;
    if (!display) return;
    const CanvasManager* canvases = CanvasManager::Instance.get();
    const bool drawing = canvases && canvases->drawButtonCanvas && canvases->drawButtonCanvas->activeSelf();
    if (display->gameObject().activeSelf() != drawing) display->gameObject().SetActive(drawing);
}

// The argument is ignored: events are flushed on pausing and on resuming alike.
void UIManager::OnApplicationPause(bool) { Services::analytics().Flush(); }
void UIManager::OnApplicationQuit() { Services::analytics().Flush(); }

bool UIManager::IsTallScreen(int widthPixels, int heightPixels) {
    if (widthPixels <= 0) return false;
    // Integer division makes this a test for a height of at least twice the width: 2400 / 1080
    // gives 2 and is tall, 1920 / 1080 gives 1 and is not. The check above keeps a zero width from
    // dividing.
    return heightPixels / widthPixels >= 2;
}

bool UIManager::IsXGenDevice() const {
    const Vec2 screen = Camera::screenSize();
    const bool tall = IsTallScreen(static_cast<int>(screen.x), static_cast<int>(screen.y));
    Log::Info(tall ? "x gen= TRUE" : "x gen= FALSE");
    return tall;
}

void UIManager::SetFOV() {
    UIRect* parentRect = nullptr;
    if (UIText* t = currentLevelText.get())
        if (Transform* parent = t->transform().parent()) parentRect = parent->gameObject().GetComponent<UIRect>();
    const float x = parentRect ? parentRect->anchoredPosition.x : 0;
    const bool tall = IsXGenDevice();
    // Every camera found gets the same field of view, not only Cam. The level text's parent then
    // moves in height alone, as its x was read beforehand; without that rect only the cameras
    // change.
    for (Camera* cam : FindObjectsOfType<Camera>()) cam->fieldOfView = tall ? kTallFieldOfView : kFieldOfView;
    if (parentRect) parentRect->anchoredPosition = Vec2(x, tall ? kTallLevelTextY : kLevelTextY);
}

void UIManager::ConfettiSetActive(bool targetBool) {
    if (confettiArray.empty()) {
        Log::Error("Cannot found any confetti in camera");
        return;
    }
    for (const Ref<ParticleEffect>& ref : confettiArray) {
        ParticleEffect* effect = ref.get();
        // The list holds Refs because an effect may be destroyed after it was collected; such an
        // entry is skipped.
        if (!effect) continue;
        GameObject& g = effect->gameObject();
        // Effects with the speed-line tag keep their shown or hidden state here, so a win does not
        // switch them on and the start does not switch them off.
        if (!g.CompareTag(kSpeedLineTag)) g.SetActive(targetBool);
        // Thrown free of the camera so that the celebration stays where it burst.
        if (targetBool) g.transform().SetParent(nullptr, true);
    }
}

void UIManager::UpdateLevelTexts() {
    const int level = StoredLevel();
    if (UIText* t = currentLevelText.get()) t->text = "Level " + std::to_string(level);
    if (UIText* t = nextLevelText.get()) t->text = std::to_string(level + 1);
}

Routine UIManager::TutorialPanelSetActive(bool targetBool, float delay) {
    co_await WaitSeconds{delay};
    SetShown(tutorialPanel, targetBool);
}

// One pass puts the hand at the first position and moves it to the second; the completion callback
// then calls this again, which makes the loop. It ends when the tutorial flag is cleared or the
// first-login value is no longer 1. The callback holds a Ref, since the manager may be gone when
// the move completes.
void UIManager::HandAnim() {
    if (Services::preferences().GetInt(prefkeys::kFirstLogin) != 1 || !tutorialPanelActive) return;
    Transform* hand = cursorTransform.get();
    if (!hand || handPosList.size() < 2) return;
    hand->SetPosition(handPosList[0]);
    Ref<UIManager> self(this);
    Engine::Current()->tweens().Move(*hand, handPosList[1], kHandMoveSeconds).OnComplete([self] {
        if (UIManager* ui = self.get()) ui->HandAnim();
    });
}

Routine UIManager::ActivateLevelCompletePanel(float waitTime) {
    // The routine may run on another behaviour (StarsController): hold this one by Ref.
    Ref<UIManager> self(this);
    levelComplete = true;
    // Set before the wait, so that a second win or a loss asked for during it is turned away by
    // the callers' checks.
    levelState = LevelState::Win;
    CopyRowText(winPanelRowText.get());
    // Must come before the stored level is raised, because the event reads it: winning level 7
    // reports 7 and then stores 8.
    SendLevelFinishData(true);
    Services::preferences().SetInt(prefkeys::kLevel, StoredLevel() + 1);
    ConfettiSetActive(true);
    Services::haptics().Success();
    PlaySound(kWinSound);
    co_await WaitSeconds{waitTime};
    // The scene may have been unloaded during the wait; no member may be touched before this
    // check.
    if (!self) co_return;
    SetShown(levelCompletePanel, true);
    if (AdsManager* ads = AdsManager::instance.get()) ads->TryToShowInterstitialAd();
}

// Unlike a win, a loss leaves the stored level alone, so a retry or a later boot still plays the
// same level.
Routine UIManager::ActivateLevelFailedPanel(float waitTime) {
    Ref<UIManager> self(this);
    levelComplete = false;
    levelState = LevelState::Lose;
    CopyRowText(failPanelRowText.get());
    Services::haptics().Failure();
    SendLevelFinishData(false);
    co_await WaitSeconds{waitTime};
    if (!self) co_return;
    SetShown(levelFailedPanel, true);
}

void UIManager::StartLevelComplete(float waitTime) {
    // This check belongs to the caller because the state changes only inside the routine; a level
    // already lost cannot be won afterwards, nor the reverse.
    if (levelState == LevelState::Win || levelState == LevelState::Lose) return;
    StartRoutine(ActivateLevelCompletePanel(waitTime));
}

void UIManager::StartLevelFailed(float waitTime) {
    if (levelState == LevelState::Win || levelState == LevelState::Lose) return;
    StartRoutine(ActivateLevelFailedPanel(waitTime));
}

// storedLevel is the value after the win has raised it. With 5 scenes, level 3 and active scene 2,
// the result is scene 3. With level 6 and active scene 4, it is drawn from 2 and 3. drawn tells
// the caller whether the result came from the draw and has to be remembered.
int UIManager::ChooseContinueScene(int storedLevel, int sceneCount, int activeIndex, Random& random, bool& drawn) {
    drawn = false;
    // The next scene in order while the stored level is inside the build list. When the active
    // scene is already the last one (the list shrank under a stored level) there is no next
    // scene, so the draw below takes over rather than asking for a scene that does not exist.
    if (storedLevel <= sceneCount - 1 && activeIndex + 1 < sceneCount) return activeIndex + 1;
    std::vector<int> candidates;
    // Starts at 2 because 0 is the boot scene and 1 the first level. The active scene is left out
    // so that the same scene does not come twice in a row.
    for (int i = 2; i < sceneCount; ++i)
        if (i != activeIndex) candidates.push_back(i);
    // No other scene to draw (a build list of at most three scenes): play the active scene
    // again, the one scene known to exist beyond the first level.
    if (candidates.empty()) return activeIndex;
    drawn = true;
    // Range must exclude its upper bound here, as the size itself is not a valid index.
    return candidates[static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())))];
}

void UIManager::OnTapToContinue() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->TryToShowInterstitialAd();
    Engine& engine = *Engine::Current();
    Preferences& prefs = Services::preferences();
    bool drawn = false;
    const int index = ChooseContinueScene(StoredLevel(), engine.sceneCountInBuildList(),
                                          engine.activeScene().buildIndex(), engine.random(), drawn);
    // Only a drawn scene is stored: the boot reads it back once the level is past the build list,
    // so a restart returns to the same scene.
    if (drawn) prefs.SetInt(prefkeys::kSceneNumber, index);
    engine.LoadScene(index);
    prefs.SetInt(prefkeys::kFirstLogin, 2);
    prefs.SetInt(prefkeys::kGem, gemCount);
}

// Loads the active scene again by its build index, with no draw and no change to the stored level.
// Writing 2 keeps the tutorial from showing on the second try.
void UIManager::OnTapToRetry() {
    Preferences& prefs = Services::preferences();
    prefs.SetInt(prefkeys::kGem, gemCount);
    prefs.SetInt(prefkeys::kFirstLogin, 2);
    Engine& engine = *Engine::Current();
    engine.LoadScene(engine.activeScene().buildIndex());
}

Routine UIManager::FeedbackRoutine() {
    WorldText* text = feedbackText.get();
    // An empty list ends the routine here, before a random index into it is drawn.
    if (!text || feedbacks.empty()) co_return;
    text->gameObject().SetActive(true);
    text->text = feedbacks[static_cast<std::size_t>(
        Engine::Current()->random().Range(0, static_cast<int>(feedbacks.size())))];
    if (auto* clip = text->gameObject().GetComponent<ClipAnimation>()) clip->Play();
    co_await WaitSeconds{kFeedbackSeconds};
    // Looked up again, since the text object may have been destroyed during the wait.
    if (WorldText* t = feedbackText.get()) t->gameObject().SetActive(false);
}

void UIManager::GiveFeedback() {
    WorldText* text = feedbackText.get();
    if (feedback && text && text->gameObject().activeSelf()) {
        // The running routine still has its hide step ahead; left alone, it would hide the new
        // message before its time was up.
        StopRoutine(feedback);
        if (auto* clip = text->gameObject().GetComponent<ClipAnimation>()) clip->Stop();
    }
    feedback = StartRoutine(FeedbackRoutine());
}

void UIManager::SpeedLineSetActive(bool targetBool) { SetShown(speedLineParticle, targetBool); }

// Called when the level ends, before the wait, so the panel already holds the final row text when
// it appears.
void UIManager::CopyRowText(UIText* panelRow) {
    const UIText* row = rowText.get();
    if (!panelRow || !row) return;
    panelRow->text = row->text;
    // A level without rows keeps the HUD's row hidden; its copy on a panel would show the
    // authored "#1" over the player.
    panelRow->gameObject().SetActive(row->gameObject().activeSelf());
}

void UIManager::UpdateRowText(int currRow) {
    // Appended, not "#" + ...: GCC 12 at -O3 warns falsely on a one-letter literal + string.
    if (UIText* t = rowText.get()) {
        t->text = "#";
        t->text += std::to_string(currRow);
    }
}

// Start and finish events carry the stored level and not the scene index, so a drawn scene 3
// played at level 12 is reported as level 12.
void UIManager::SendLevelStartData() { AnalyticsEvents::LevelStarted(StoredLevel()); }

void UIManager::SendLevelFinishData(bool win) { AnalyticsEvents::LevelFinish(StoredLevel(), win); }

}  // namespace easel::game
