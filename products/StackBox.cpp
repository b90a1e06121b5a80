#include "products/StackBox.h"

#include "platform/core/Transform.h"
#include "platform/data/Fields.h"

namespace easel::game {

float StackBox::thickness() const { return transform().localScale().z; }

static TypeRegistrar reg([] {
    TypeRegistry::Register<StackBox>("StackBox");
    Fields<StackBox>()
        .Field("rainbowColors", &StackBox::rainbowColors)
        .Field("rainbowTimerStart", &StackBox::rainbowTimerStart);
});

}  // namespace easel::game
