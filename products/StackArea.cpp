#include "products/StackArea.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/core/TweenShortcuts.h"
#include "platform/data/Fields.h"
#include "shell/TutorialDataSO.h"
#include "tutorial/TutorialManager.h"

namespace easel::game {

void StackArea::Start() { I_Interactive::Start(); }
void StackArea::OnEnable() { JoinList(*this, listed_); }
void StackArea::OnDisable() { listed_.Leave(); }

void StackArea::OnInteractionEnter() {
    if (stackAreaArrow) {
        Destroy(stackAreaArrow.get());
        stackAreaArrow = nullptr;
    }
}

GameObject* StackArea::TakeTop() {
    while (!stackAreaObjs.empty()) {
        Ref<GameObject> top = stackAreaObjs.back();
        if (!top) {  // removed by someone else: not a painting of the pile any more
            stackAreaObjs.pop_back();
            continue;
        }
        // Completing the landing jump runs its landing step (the landing point rises and the
        // artist's next cycle is scheduled), which the take below then undoes by one layer.
        DoKill(top->transform(), true);
        stackAreaObjs.pop_back();
        StackPosChange(0, top.get());
        return top.get();
    }
    return nullptr;
}

void StackArea::StackPosChange(int _value, GameObject* _go) {
    if (!stackPos) return;
    Transform& landing = stackPos->transform();
    Vec3 p = landing.position();
    if (_value == 0) {
        p.y -= kLayerHeight;
        landing.SetPosition(p);
        return;
    }
    if (_go) p.y = _go->transform().position().y + kLayerHeight;
    landing.SetPosition(p);
    TutorialManager* guide = TutorialManager::Instance.get();
    if (guide && !(guide->tutorialDataSO && guide->tutorialDataSO->TakeLook)) guide->TakeLook();
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<StackArea, I_Interactive>("StackArea");
    Fields<StackArea>().Field("stackPos", &StackArea::stackPos);
});

}  // namespace easel::game
