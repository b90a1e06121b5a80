/*
 * Each fixed step turns the joystick axes into a direction v, and everything else follows from v:
 * currSpeed, the tutorial countdown, the turn, the body's velocity and the move state. The axes
 * are read in the frame of a helper object built once from the main camera before the first frame,
 * so later camera turns do not alter the controls. A hidden joystick leaves v at zero, which still
 * runs the remaining steps and so stops the body.
 */
#include "player/PlayerMovement.h"

#include <glm/gtx/norm.hpp>

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/FloatingJoystick.h"
#include "player/Player.h"
#include "platform/clients/Services.h"
#include "shell/CanvasManager.h"
#include "services/PreferenceKeys.h"
#include "shell/TutorialDataSO.h"
#include "tutorial/TutorialManager.h"

namespace easel::game {

void PlayerMovement::Start() {
    player = gameObject().GetComponent<Player>();
    rb = gameObject().GetComponent<Rigidbody>();
    joystick = FindObjectOfType<FloatingJoystick>();
    startmovementSpeed = movementSpeed;
    MakeCameraDir();
}

void PlayerMovement::MakeCameraDir() {
    GameObject* dir = CreateGameObject("CameraDir");
    if (const Camera* cam = Camera::main()) {
        const Transform& c = cam->transform();
        dir->transform().SetPosition(c.position());
        dir->transform().SetRotation(math::LookRotation(c.forward(), c.up()));
        // Dropping the pitch keeps the helper's forward level: a camera tilted 40 degrees down at
        // yaw 90 and no roll gives (0, 90, 0), so pushing up does not drive the player into the
        // ground.
        const Vec3 e = c.eulerAngles();
        dir->transform().SetEulerAngles(Vec3(0, e.y, e.z));
    }
    cameraDir = &dir->transform();
}

void PlayerMovement::OnDestroy() {
    // The helper is a separate object made by this component, so it has to be removed here.
    if (cameraDir) Destroy(&cameraDir->gameObject());
}

bool PlayerMovement::JoystickShown() const {
    // Without a canvas manager (a scene with no interface) nothing can hide the joystick.
    const CanvasManager* canvases = CanvasManager::Instance.get();
    if (!canvases) return true;
    return canvases->joystickCanvas && canvases->joystickCanvas->activeInHierarchy();
}

TutorialMoveLooks PlayerMovement::TickTutorialTimer(float& timer, float speed, float dt, const TutorialDataSO* flags,
                                                    int storedLevel) {
    TutorialMoveLooks due;
    if (!flags) return due;
    // At rest speed is exactly 0.5 and nothing counts. While both looks are pending at level 2,
    // each block subtracts dt, so a 0.02 s step takes 0.04 off the timer. Once the timer has run
    // out, a look stays due on every moving step until its flag is set.
    if (speed > 0.5f && !flags->DrawAreaLook) {
        timer -= dt;
        if (timer <= 0) due.drawAreaLook = true;
    }
    if (storedLevel == 2 && !flags->SprayAreaLook && speed > 0.5f) {
        timer -= dt;
        if (timer <= 0) due.sprayAreaLook = true;
    }
    return due;
}

void PlayerMovement::FixedUpdate() {
    const float dt = Time::deltaTime();
    // 1.
    Vec3 v(0);
    if (JoystickShown() && cameraDir) {
        const Input& in = Engine::Current()->input();
        v = cameraDir->forward() * in.joystickVertical() + cameraDir->right() * in.joystickHorizontal();
    }
    // 2.
    currSpeed = glm::length(v) + 0.5f;
    // 3. and 4.
    TutorialManager* guide = TutorialManager::Instance.get();
    const TutorialDataSO* flags = guide ? guide->tutorialDataSO.get() : nullptr;
    const TutorialMoveLooks due =
        TickTutorialTimer(timer, currSpeed, dt, flags, Services::preferences().GetInt(prefkeys::kLevel));
    // A look can be due only when flags was found, and flags comes from guide, so guide needs no
    // test here.
    if (due.drawAreaLook) guide->DrawAreaLook();
    if (due.sprayAreaLook) guide->SprayAreaLook();
    // 5.
    if (glm::length2(v) > 0) {
        Transform& t = transform();
        // Skipped for a zero v, which has no direction to look along; the player keeps its last
        // heading.
        const Quat look = math::LookRotation(v, math::kUp);
        // A 0.02 s step covers 0.35 of the remaining turn. The clamp matters for steps longer than
        // about 0.057 s, where the fraction would pass 1 and overshoot.
        t.SetRotation(glm::slerp(t.rotation(), look, math::Clamp01(dt * kTurnRate)));
    }
    // 6.
    if (rb) rb->SetVelocity(movementSpeed * v);
    // 7.
    if (!player) return;
    // At exactly the threshold neither branch applies and the previous state stands.
    if (currSpeed > kMoveThreshold && player->playerMoveState != PlayerMoveState::Move)
        player->playerMoveState = PlayerMoveState::Move;
    else if (currSpeed < kMoveThreshold && player->playerMoveState != PlayerMoveState::Stop)
        player->playerMoveState = PlayerMoveState::Stop;
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<PlayerMovement>("PlayerMovement");
    Fields<PlayerMovement>()
        .Field("movementSpeed", &PlayerMovement::movementSpeed)
        .Field("timer", &PlayerMovement::timer);
});

}  // namespace easel::game
