#pragma once
// The level scene's manager of the level's state and head-up display: it sets up the screen
// and cameras when the level starts, shows the level number and the first-run tutorial
// panel, runs the win and loss sequences, and continues to the next level scene or reloads
// this one. It also holds HUD elements other parts fill (the ink display).
//
// Level order: build index n plays level n until the stored level passes the last build
// index; from then on continue draws a scene at random from build index 2 up (the first
// level is never drawn again) and stores it as "sceneNumber" for the next start.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/data/ContentTemplateRef.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"
#include "shell/LevelState.h"

namespace easel {
class UIText;
class UIImage;
class Camera;
class ParticleEffect;
class WorldText;
class Random;
}  // namespace easel

namespace easel::game {

class UIManager : public Behaviour {
public:
    static inline Ref<UIManager> instance;

    static constexpr int kTargetFrameRate = 60;
    static constexpr float kTallFieldOfView = 80, kFieldOfView = 71;        // degrees
    static constexpr float kTallLevelTextY = -70, kLevelTextY = -10;        // canvas units
    static constexpr float kHandMoveSeconds = 1.5f;
    static constexpr float kFeedbackSeconds = 1.0f;
    static constexpr const char* kSpeedLineTag = "SpeedLineEffect";
    static constexpr const char* kWinSound = "levelWon";  // with the confetti of a win

    LevelState levelState = LevelState::Stop;
    std::vector<std::string> feedbacks{"Wow!", "Amazing!", "Perfect!", "Good!",
                                       "Great!", "Incredible!", "Nice!", "Cool!"};

    // Authored unless noted.
    Ref<GameObject> levelCompletePanel;  // hidden at start
    Ref<GameObject> levelFailedPanel;    // hidden at start
    Ref<GameObject> tutorialPanel;       // shown on the first level of a run until the first press
    Ref<UIText> currentLevelText;        // its parent is placed by the screen set-up
    Ref<UIText> nextLevelText;
    std::vector<Ref<ParticleEffect>> confettiArray;  // found at start: every effect under the main camera
    Ref<GameObject> speedLineParticle;
    Ref<WorldText> feedbackText;         // with a ClipAnimation on its object
    RoutineId feedback;                  // the feedback routine last started (state)
    Ref<UIImage> inkPercentBar;          // filled by the ink display
    Ref<UIText> inkPercentText;
    bool levelComplete = false;          // true after a win, false after a loss (state)
    Ref<Transform> cursorTransform;      // the tutorial hand; may be none
    Ref<Camera> Cam;                     // the main camera, found at start
    float distanceFromCamera = 13;       // world units in front of Cam for the demonstration finger
    int gemCount = 0;                    // written to "Gem" on retry and continue
    Ref<UIText> rowText;
    Ref<UIText> failPanelRowText;
    Ref<UIText> winPanelRowText;
    bool tutorialPanelActive = true;     // not yet dismissed (state)
    std::vector<Vec3> handPosList;       // start and end of the hand's movement (world)
    TemplateRef newFingerPrefab;
    bool videoFinger = false;
    Ref<GameObject> finger;              // the demonstration finger made at start (state)

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void SetFOV();
    // True when the screen's height divided by its width (whole pixels, integer quotient) is
    // 2 or more; writes "x gen= TRUE" / "x gen= FALSE".
    bool IsXGenDevice() const;
    static bool IsTallScreen(int widthPixels, int heightPixels);
    void ConfettiSetActive(bool targetBool);
    void UpdateLevelTexts();
    Routine TutorialPanelSetActive(bool targetBool, float delay);
    void HandAnim();
    // Win and loss sequences; start them with StartRoutine (on this or on the caller).
    Routine ActivateLevelCompletePanel(float waitTime);
    Routine ActivateLevelFailedPanel(float waitTime);
    // Starts the win sequence on this behaviour unless the level is already won or lost.
    void StartLevelComplete(float waitTime);
    void StartLevelFailed(float waitTime);
    void OnTapToContinue();
    void OnTapToRetry();
    void GiveFeedback();
    void SpeedLineSetActive(bool targetBool);
    void UpdateRowText(int currRow);
    // A panel's copy of the HUD's row: its text, shown only where the HUD shows the row.
    void CopyRowText(UIText* panelRow);
    void SendLevelStartData();
    void SendLevelFinishData(bool win);

    // The build index continue loads: the next one while the stored level L is within the
    // build list (L <= C - 1), else one drawn uniformly from 2..C-1 other than the active
    // index. `drawn` tells whether it was drawn (and must be stored as "sceneNumber").
    static int ChooseContinueScene(int storedLevel, int sceneCount, int activeIndex, Random& random, bool& drawn);

private:
    Routine FeedbackRoutine();
    // The ink display (the parent of inkPercentBar) belongs to a drawing turn: shown while the
    // draw buttons are, hidden the rest of the time.
    void ShowInkDisplayWhileDrawing();
};

}  // namespace easel::game
