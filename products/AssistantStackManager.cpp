/*
 * Keeps the paintings an assistant carries, with the top one last in stackedBoxes. StackBox takes
 * a painting from a pile and ProductShelfDrop puts the last one into a shelf slot; both leave the
 * movement to the shared carry functions. The layout is redone when a painting lands and after one
 * is put down. The first painting taken and the last one put down switch the assistant's
 * interaction state, which drives its carrying animation.
 */
#include "products/AssistantStackManager.h"

#include "platform/core/Transform.h"
#include "platform/data/Fields.h"
#include "platform/physics/Collider.h"
#include "products/Assistant.h"
#include "products/CarryMoves.h"
#include "products/ShelfInteractionArea.h"
#include "products/StackArea.h"
#include "products/StackBox.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"

namespace easel::game {
void AssistantStackManager::Start() { assistant = gameObject().GetComponent<Assistant>(); }

int AssistantStackManager::Capacity() const {
    const LevelUpFeaturesDataSO* e = LevelEconomy();
    // Without economy data the capacity is 0, so the loading loop takes nothing.
    return e ? e->AssistantCapacityAt(e->AssistantCapacityLevelNumber) : 0;
}

void AssistantStackManager::StackBox(StackArea* _stackArea) {
    if (!_stackArea) return;
    // The jump ends later, when this manager may be gone, so the callback holds a Ref and tests
    // it.
    Ref<AssistantStackManager> self(this);
    // The type needs its namespace here because the method StackBox hides the name inside the
    // class.
    game::StackBox* box = TakeTopPainting(*_stackArea, stackParent.get(), [self] {
        if (self) self->SetStackedBoxesPositionOrder();
    });
    if (!box) return;
    stackedBoxes.emplace_back(box);
    // A carried painting no longer catches the detector's casts.
    const Transform& t = box->transform();
    if (t.childCount() > 0) {
        const Transform& first = *t.GetChild(0);
        if (first.childCount() > 1)
            if (auto* c = first.GetChild(1)->gameObject().GetComponent<Collider>()) c->SetEnabled(false);
    }
    if (Assistant* a = assistant.get()) a->assistantInteractionState = AssistantInteractionState::Carrying;
}

void AssistantStackManager::ProductShelfDrop(ShelfInteractionArea* _shelfInteractionArea) {
    if (stackedBoxes.empty() || !_shelfInteractionArea) return;
    game::StackBox* box = stackedBoxes.back().get();
    if (!box) {  // removed while carried: nothing to put down
        stackedBoxes.pop_back();
        return;
    }
    // With no free slot the painting stays on top of the stack. On success its StackBox component
    // has been destroyed, so the entry must be popped before the layout runs.
    if (!PutInFreeSlot(*_shelfInteractionArea, *box)) return;
    stackedBoxes.pop_back();
    SetStackedBoxesPositionOrder();
    if (stackedBoxes.empty())
        if (Assistant* a = assistant.get()) a->assistantInteractionState = AssistantInteractionState::NoInteraction;
}

void AssistantStackManager::SetStackedBoxesPositionOrder() {
    for (std::size_t i = 0; i < stackedBoxes.size(); ++i) {
        game::StackBox* box = stackedBoxes[i].get();
        if (!box) continue;
        Transform& t = box->transform();
        const Vec3 p = t.localPosition();
        // With a thickness of 54 the step is 0.5, giving heights 0.5, 1.0 and 1.5. An empty entry
        // is skipped but still counts as a step, and x and z are left as they are.
        t.SetLocalPosition(Vec3(p.x, box->thickness() / kLayoutDivisor * static_cast<float>(i + 1), p.z));
    }
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<AssistantStackManager, Behaviour>("AssistantStackManager");
    Fields<AssistantStackManager>().Field("stackParent", &AssistantStackManager::stackParent);
});

}  // namespace easel::game
