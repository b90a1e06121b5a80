#pragma once
// A hired helper that does the player's carrying: sent to a pickup pile that holds
// paintings, it takes as many as it can carry, is sent to a shelf group with a free slot,
// puts them all down and walks back towards its start to wait for the next job. Hidden and
// idle until hired (move). One enum value per job state, one handler each, every change of
// state through SetState.
//
// Distances are measured in the ground plane (x, z), in world units; times are seconds of
// frame time. Arrival: 1.5 at a pile, 0.25 at a shelf group, 0.3 at the start.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"

namespace easel {
class NavMeshAgent;
}

namespace easel::game {

class AssistantStackManager;
class ShelfInteractionArea;
class StackArea;

enum class AssistantState : int { ProductSource = 0, Carrying = 1, Wait = 2 };
enum class AssistantInteractionState : int { NoInteraction = 0, Carrying = 1 };

class Assistant : public Behaviour {
public:
    static constexpr float kPileReach = 1.5f, kShelfReach = 0.25f, kStartReach = 0.3f;
    static constexpr float kLoadSeconds = 1.0f, kUnloadSeconds = 0.5f, kWaitSeconds = 0.2f;

    AssistantState assistantState = AssistantState::ProductSource;
    Ref<AssistantStackManager> assistantStackManager;  // found before the first frame
    AssistantInteractionState assistantInteractionState = AssistantInteractionState::NoInteraction;
    float interactionStayTime = 0;          // seconds at the current goal
    Ref<NavMeshAgent> myNavmeshAgent;       // found before the first frame
    Ref<ShelfInteractionArea> myTargetShelfArea;  // the shelf group it is sent to
    Ref<StackArea> stackArea;               // the pile it is sent to
    float myInitialSpeed = 0;               // AssistantSpeed[AssistantSpeedLevelNumber], units/s
    bool move = false;                      // hired: works only while set
    Vec3 startPos{0, 0, 0};                 // world position before the first frame
    float currSpeed = 0;                    // 1 walking, 0 standing; drives "MoveSpeed"
    std::vector<Ref<GameObject>> lockedObject;  // shown on hiring; authored hidden

    void Start() override;
    void Update() override;

    // Shows the hidden parts and starts working.
    void UnlockAssistant();
    // Takes the walking speed of the current speed level.
    void SpeedUp();
    // The job state machine; runs every frame while hired.
    void HandleAssistantAI();
    void SetState(AssistantState next);

    int carriedCount() const;

private:
    void HandleProductSource(float dt);
    void HandleCarrying(float dt);
    void HandleWait(float dt);
    // Walks towards `goal` and returns the ground distance to it.
    float WalkTo(const Vec3& goal);
    void StandStill();
    void ReleasePile();
};

}  // namespace easel::game
