/*
 * Registers the hire button's type and its assistantNumber field, so that authored content can set
 * the index.
 */
#include "unlocks/AssistantButton.h"

#include "platform/data/Fields.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<AssistantButton, Behaviour>("AssistantButton");
    Fields<AssistantButton>().Field("assistantNumber", &AssistantButton::assistantNumber);
});

}  // namespace easel::game
