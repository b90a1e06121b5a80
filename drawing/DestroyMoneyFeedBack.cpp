#include "drawing/DestroyMoneyFeedBack.h"

#include "platform/core/Engine.h"
#include "platform/core/TweenShortcuts.h"
#include "platform/core/TypeRegistry.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<DestroyMoneyFeedBack, Behaviour>("DestroyMoneyFeedBack");
    TypeRegistry::Operation<DestroyMoneyFeedBack>("DestroyFeedBack", &DestroyMoneyFeedBack::DestroyFeedBack);
});

void DestroyMoneyFeedBack::DestroyFeedBack() {
    Ref<GameObject> self(&gameObject());
    DoScale(transform(), Vec3{0.5f}, kShrinkSeconds).OnComplete([self] {
        if (!self) return;
        // The label sits on a child of the feedback object: the whole object goes.
        Transform* parent = self->transform().parent();
        Destroy(parent ? &parent->gameObject() : self.get());
    });
}

}  // namespace easel::game
