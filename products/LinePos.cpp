/*
 * Registers the stroke record under its type name, with its positions, colour and rainbow flag
 * reachable as named fields.
 */
#include "products/LinePos.h"

#include "platform/data/Fields.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<LinePos, Behaviour>("LinePos");
    Fields<LinePos>()
        .Field("line_Pos_List", &LinePos::line_Pos_List)
        .Field("lineColor", &LinePos::lineColor)
        .Field("islineColorRainbow", &LinePos::islineColorRainbow);
});

}  // namespace easel::game
