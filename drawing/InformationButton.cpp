/*
 * Colours the announcement's image and, on closing, swaps the information canvas for the joystick
 * before unlocking the waiting draw area.
 */
#include "drawing/InformationButton.h"

#include "drawing/DrawAreaParent.h"
#include "platform/data/Fields.h"
#include "platform/ui/UIImage.h"
#include "shell/CanvasManager.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<InformationButton, Behaviour>("InformationButton");
    Fields<InformationButton>().Field("image", &InformationButton::image);
    TypeRegistry::Operation<InformationButton>("CanvasClose", &InformationButton::CanvasClose);
});

void InformationButton::InformationColorChange(const Color& _color) {
    // Without a UIImage on the object the colour is dropped.
    if (image)
        if (auto* i = image->GetComponent<UIImage>()) i->color = _color;
}

void InformationButton::CanvasClose() {
    if (CanvasManager* canvases = CanvasManager::Instance.get()) {
        if (canvases->informationCanvas) canvases->informationCanvas->SetActive(false);
        // The announcement hid the joystick; closing it gives the player back the walk.
        if (canvases->joystickCanvas) canvases->joystickCanvas->SetActive(true);
    }
    // Kept outside the block above, so the area is unlocked even when there is no CanvasManager.
    if (drawAreaParent) drawAreaParent->UnLockedDrawArea();
}

}  // namespace easel::game
