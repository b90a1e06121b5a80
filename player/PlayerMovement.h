#pragma once
// Walks the player under the on-screen joystick, every fixed step: the walking direction is
// the joystick's axes taken in the frame of the camera-direction object (so pushing up walks
// away from the camera along the ground), the body's velocity is movementSpeed times it, the
// player turns towards it, and playerMoveState says whether the deflection is above 0.6 - 0.5
// (currSpeed = deflection + 0.5, so a deflection of more than 0.1 counts as moving).
// With the joystick canvas hidden the player stands still.
#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"

namespace easel {
class FloatingJoystick;
class Rigidbody;
}  // namespace easel

namespace easel::game {

class Player;
class TutorialDataSO;

// The tutorial looks a moving player's timer asks for in one step.
struct TutorialMoveLooks {
    bool drawAreaLook = false;
    bool sprayAreaLook = false;
    friend bool operator==(const TutorialMoveLooks&, const TutorialMoveLooks&) = default;
};

class PlayerMovement : public Behaviour {
public:
    static constexpr float kMoveThreshold = 0.6f;  // currSpeed above it is Move, below it Stop
    static constexpr float kTurnRate = 17.5f;      // slerp fraction per second of step time

    Ref<Player> player;                 // on the same object, found before the first frame
    float movementSpeed = 0;            // units per second; authored; 0 while the upgrade canvas is open
    float startmovementSpeed = 0;       // movementSpeed as it was before the first frame
    float currSpeed = 0;                // joystick deflection + 0.5, every fixed step
    Ref<FloatingJoystick> joystick;     // the scene's one on-screen joystick, found before the first frame
    Ref<Rigidbody> rb;                  // the player's body, found before the first frame
    Ref<Transform> cameraDir;           // the camera-direction object made before the first frame
    float timer = 0.5f;                 // seconds of moving before the tutorial's looks; authored

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Steps 3 and 4 of a fixed step: both tutorial looks count down the one timer, which is
    // never refilled. `flags` is the tutorial's data (none: no tutorial, nothing counts);
    // `storedLevel` the stored "level". Returns the looks to start this step.
    static TutorialMoveLooks TickTutorialTimer(float& timer, float currSpeed, float dt, const TutorialDataSO* flags,
                                              int storedLevel);

private:
    void MakeCameraDir();
    bool JoystickShown() const;
};

}  // namespace easel::game
