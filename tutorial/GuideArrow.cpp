/*
 * Destroys the arrow once an owner it has seen is gone; one never given an owner stays.
 */
#include "tutorial/GuideArrow.h"

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"

namespace easel::game {

void GuideArrow::Update() {
    if (owner) {
        hadOwner_ = true;
        return;
    }
    if (hadOwner_) Destroy(&gameObject());
}

static TypeRegistrar reg([] { TypeRegistry::Register<GuideArrow>("GuideArrow"); });

}  // namespace easel::game
