/*
 * Registers the area under its I_Interactive base and binds its two references by name, so that
 * authored data can fill them.
 */
#include "products/StackBoxTakeArea.h"

#include "platform/data/Fields.h"
#include "products/StackBox.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<StackBoxTakeArea, I_Interactive>("StackBoxTakeArea");
    Fields<StackBoxTakeArea>()
        .Field("ref_StackBox", &StackBoxTakeArea::ref_StackBox)
        .Field("productSpawnPoint", &StackBoxTakeArea::productSpawnPoint);
});

}  // namespace easel::game
