/*
 * Runs a hired assistant's round as a state machine with one handler call per frame. While waiting
 * it asks AssistantManager for a pile if it carries nothing, or for a shelf group if it does; it
 * then loads or unloads through AssistantStackManager and comes back to waiting. The handlers
 * share interactionStayTime, so the time spent at one goal has to be cleared before the next one
 * counts. Nothing runs until UnlockAssistant sets move.
 */
#include "products/Assistant.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/data/Fields.h"
#include "platform/navigation/NavMeshAgent.h"
#include "products/AssistantManager.h"
#include "products/AssistantStackManager.h"
#include "products/ShelfInteractionArea.h"
#include "products/StackArea.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"

namespace easel::game {
namespace {
// Height is left out: from (0, 0, 0) to (3, 5, 4) the result is 5.
float GroundDistance(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

void Assistant::Start() {
    assistantStackManager = gameObject().GetComponent<AssistantStackManager>();
    myNavmeshAgent = gameObject().GetComponent<NavMeshAgent>();
    startPos = transform().position();
    SpeedUp();
}

void Assistant::Update() {
    if (move) HandleAssistantAI();
}

void Assistant::UnlockAssistant() {
    for (const Ref<GameObject>& part : lockedObject)
        if (GameObject* g = part.get()) g->SetActive(true);
    move = true;
}

void Assistant::SpeedUp() {
    if (const LevelUpFeaturesDataSO* e = LevelEconomy())
        myInitialSpeed = e->AssistantSpeedAt(e->AssistantSpeedLevelNumber, myInitialSpeed);
}

int Assistant::carriedCount() const { return assistantStackManager ? assistantStackManager->carriedCount() : 0; }

void Assistant::SetState(AssistantState next) { assistantState = next; }

void Assistant::HandleAssistantAI() {
    const float dt = Time::deltaTime();
    switch (assistantState) {
        case AssistantState::ProductSource: HandleProductSource(dt); break;
        case AssistantState::Carrying: HandleCarrying(dt); break;
        case AssistantState::Wait: HandleWait(dt); break;
    }
}

float Assistant::WalkTo(const Vec3& goal) {
    // StandStill stops the agent by setting its speed to 0, so the speed has to be put back here
    // or the assistant would never leave its last stop. A new myInitialSpeed is also picked up
    // here on the next walking frame.
    if (NavMeshAgent* agent = myNavmeshAgent.get()) {
        agent->SetDestination(goal);
        if (agent->speed != myInitialSpeed) agent->speed = myInitialSpeed;
    }
    currSpeed = 1;
    return GroundDistance(transform().position(), goal);
}

void Assistant::StandStill() {
    if (NavMeshAgent* agent = myNavmeshAgent.get()) agent->speed = 0;
    currSpeed = 0;
}

void Assistant::ReleasePile() {
    // The pile's link is cleared only while it still names this assistant, so a claim by another
    // one survives. The own link is dropped in either case.
    if (StackArea* pile = stackArea.get())
        if (pile->assistant.get() == this) pile->assistant = nullptr;
    stackArea = nullptr;
}

void Assistant::HandleProductSource(float dt) {
    StackArea* pile = stackArea.get();
    // Also the normal way through after unloading and on the first frame after hiring: no pile is
    // held yet, and waiting is where one is assigned.
    if (!pile) {
        SetState(AssistantState::Wait);
        return;
    }
    if (WalkTo(pile->transform().position()) >= kPileReach) return;
    interactionStayTime += dt;
    StandStill();
    if (interactionStayTime <= kLoadSeconds) return;
    interactionStayTime = 0;
    AssistantStackManager* stack = assistantStackManager.get();
    if (!stack) return;
    const int capacity = stack->Capacity();
    // Loads in a single frame. With capacity 3 and a pile of 2, the first two passes take both
    // paintings and the third finds the pile empty, so the assistant waits with 2 and is then sent
    // to a shelf. With 3 or more in the pile, the third pass fills the stack and asks for the
    // shelf at once.
    for (int i = 0; i < capacity; ++i) {
        if (stack->carriedCount() < capacity) {
            if (pile->count() == 0) {
                ReleasePile();
                SetState(AssistantState::Wait);
                return;
            }
            stack->StackBox(pile);
        }
        if (stack->carriedCount() == capacity) {
            if (AssistantManager* manager = AssistantManager::Instance.get()) manager->TryAssistantShelveTarget(this);
            SetState(myTargetShelfArea ? AssistantState::Carrying : AssistantState::Wait);
            // Full, so the pile is given up and other assistants can be sent to it.
            ReleasePile();
            return;
        }
    }
}

void Assistant::HandleCarrying(float dt) {
    ShelfInteractionArea* area = myTargetShelfArea.get();
    if (!area) return;
    if (WalkTo(area->transform().position()) >= kShelfReach) {
        interactionStayTime = 0;
        return;
    }
    interactionStayTime += dt;
    StandStill();
    if (interactionStayTime <= kUnloadSeconds) return;
    interactionStayTime = 0;
    if (AssistantStackManager* stack = assistantStackManager.get()) {
        // The count is read before the loop because each successful drop shrinks the stack.
        const int n = stack->carriedCount();
        for (int i = 0; i < n; ++i) stack->ProductShelfDrop(area);
    }
    if (carriedCount() == 0) {
        myTargetShelfArea = nullptr;
        SetState(AssistantState::ProductSource);
    } else {
        // The group ran out of free slots: keep it as the target and try again from waiting.
        SetState(AssistantState::Wait);
    }
}

void Assistant::HandleWait(float dt) {
    const float d = WalkTo(startPos);
    interactionStayTime += dt;
    if (d < kStartReach) StandStill();
    // The timer is not reset when no job is found, so after the first 0.2 seconds the assistant
    // asks again every frame. It may also leave before it has reached its start.
    if (interactionStayTime <= kWaitSeconds) return;
    AssistantManager* manager = AssistantManager::Instance.get();
    if (!manager) return;
    if (carriedCount() == 0) {
        manager->AttachRandomStackArea(this);
        if (stackArea) {
            interactionStayTime = 0;
            SetState(AssistantState::ProductSource);
        }
        return;
    }
    manager->TryAssistantShelveTarget(this);
    if (myTargetShelfArea) {
        interactionStayTime = 0;
        SetState(AssistantState::Carrying);
    }
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<Assistant, Behaviour>("Assistant");
    Fields<Assistant>().Field("lockedObject", &Assistant::lockedObject);
});

}  // namespace easel::game
