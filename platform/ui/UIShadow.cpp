/*
 * Registers the shadow component with its colour and offset, so both can be reached by name.
 */
#include "platform/ui/UIShadow.h"

#include "platform/data/Fields.h"
#include "platform/core/TypeRegistry.h"

namespace easel {
static TypeRegistrar reg([] {
    TypeRegistry::Register<UIShadow>("UIShadow");
    Fields<UIShadow>().Field("effectColor", &UIShadow::effectColor).Field("effectDistance", &UIShadow::effectDistance);
});
}  // namespace easel
