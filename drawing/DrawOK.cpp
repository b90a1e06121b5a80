/*
 * Handles the OK press by resetting the star display before handing over to the draw area,
 * skipping whichever of the two is absent.
 */
#include "drawing/DrawOK.h"

#include "drawing/DrawArea.h"
#include "drawing/MoneyUIPanel.h"
#include "platform/core/TypeRegistry.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<DrawOK, Behaviour>("DrawOK");
    TypeRegistry::Operation<DrawOK>("OKDraw", &DrawOK::OKDraw);
});

void DrawOK::OKDraw() {
    if (MoneyUIPanel::instance) MoneyUIPanel::instance->StarsValueRestart();
    if (drawArea) drawArea->DrawFinish();
}

}  // namespace easel::game
