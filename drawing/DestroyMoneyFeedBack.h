#pragma once
// A floating feedback label that shrinks and goes: DestroyFeedBack, bound in the templates
// that use it, scales the object to half over 1 s and then removes its parent object.
#include "platform/core/Behaviour.h"

namespace easel::game {

class DestroyMoneyFeedBack : public Behaviour {
public:
    static constexpr float kShrinkSeconds = 1.0f;
    void DestroyFeedBack();
};

}  // namespace easel::game
