/*
 * Brings the erase button to life and, when it is pressed, takes the painting, the ink and the
 * meter back to an empty start. ButtonActivated also looks up the painter, so it has to run before
 * a press can refill the ink. Meter, painting and painter are each optional, and a missing one is
 * skipped.
 */
#include "drawing/DestroyButton.h"

#include "drawing/DrawLine.h"
#include "drawing/MoneyUIPanel.h"
#include "products/PixelReturn.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "products/StackBox.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<DestroyButton, Behaviour>("DestroyButton");
    TypeRegistry::Operation<DestroyButton>("AllDrawDestroy", &DestroyButton::AllDrawDestroy);
});

void DestroyButton::ButtonActivated() {
    drawLine = FindObjectOfType<DrawLine>(true);
    if (auto* image = gameObject().GetComponent<UIImage>()) image->SetEnabled(true);
    if (auto* button = gameObject().GetComponent<UIButton>()) button->SetEnabled(true);
    if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(true);
}

void DestroyButton::AllDrawDestroy() {
    if (MoneyUIPanel* meter = MoneyUIPanel::instance.get()) {
        meter->ValueRestart();
        meter->StarsValueRestart();
    }
    StackBox* painting = DBstackBox.get();
    if (painting) painting->canvasMoneyValue = 0;
    if (drawLine) {
        drawLine->remainedInk = drawLine->totalInk;
        // Halved after the refill, so a total of 100 leaves 50 in a spray area however much was
        // used.
        if (drawLine->sprayDraw) drawLine->remainedInk /= 2;
    }
    if (painting) {
        ReturnAllPixels(*painting);
        for (auto it = painting->pixelList.rbegin(); it != painting->pixelList.rend(); ++it)
            if (*it) Destroy(it->get());
        painting->pixelList.clear();
        painting->parentObj.reset();
        painting->isdestroyable = false;
    }
    // DrawArea::DrawFinish counts these entries, so after a wipe the OK button ends no turn until
    // five new ones exist.
    if (drawLine) drawLine->drawnLines.clear();
}

}  // namespace easel::game
