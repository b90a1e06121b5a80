/*
 * Keeps the record of a painting being drawn and runs its rainbow colours. AddPixel files each
 * pixel under the stroke held in parentObj, so whoever ends a stroke must clear that reference or
 * the next pixel joins the old one. FixedUpdate recolours only what is in rainbowPixelList, which
 * AddPixel does not fill.
 */
#include "products/StackBox.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/data/Fields.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "products/LinePos.h"

namespace easel::game {

float StackBox::thickness() const { return transform().localScale().z; }

namespace {
constexpr std::size_t kPixelsToErase = 5;  // the erase button comes alive at this pixel
}  // namespace

bool StackBox::AddPixel(GameObject* _go, bool rainbowInk) {
    if (!_go) return false;
    pixelGOList.push_back(_go);
    bool becameErasable = false;
    // The new pixel is already in the list, so four earlier pixels plus this one make 5 and pass;
    // the flag keeps the sixth from reporting again.
    if (pixelGOList.size() >= kPixelsToErase && !isdestroyable) {
        isdestroyable = true;
        becameErasable = true;
    }
    if (!parentObj) {
        GameObject* holder = CreateGameObject("LinePos");
        auto* stroke = holder->AddComponent<LinePos>();
        stroke->islineColorRainbow = rainbowInk;
        parentObj = holder;
        pixelList.push_back(holder);
    }
    if (auto* stroke = parentObj->GetComponent<LinePos>()) {
        stroke->line_Pos_List.push_back(_go->transform().localPosition());
        stroke->lineColor = drawInkColor;
    }
    return becameErasable;
}

void StackBox::FixedUpdate() {
    if (!isRainbowPixels) return;
    rainbowTimer -= Time::fixedDeltaTime();
    if (rainbowTimer > 0) return;
    if (!rainbowColors.empty()) {
        if (rainbowColorsNumber < 0 || rainbowColorsNumber >= static_cast<int>(rainbowColors.size()))
            rainbowColorsNumber = 0;
        const Color c = rainbowColors[static_cast<std::size_t>(rainbowColorsNumber)];
        for (const Ref<GameObject>& pixel : rainbowPixelList) {
            if (!pixel) continue;  // removed from the scene: skipped
            // A pixel with a child is coloured through the sprite on its first child; one without
            // takes the colour on its own mesh.
            if (pixel->transform().childCount() > 0) {
                if (auto* sprite = pixel->transform().GetChild(0)->gameObject().GetComponent<SpriteRenderer>())
                    sprite->color = c;
            } else if (auto* r = pixel->GetComponent<MeshRenderer>()) {
                r->SetColor(c);
            }
        }
    }
    rainbowTimer = rainbowTimerStart;
    // Wraps at the end: with 7 colours, index 6 gives (6 + 1) % 7 = 0. The empty case is split off
    // because a remainder by zero is undefined.
    rainbowColorsNumber = rainbowColors.empty() ? 0 : (rainbowColorsNumber + 1) % static_cast<int>(rainbowColors.size());
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<StackBox>("StackBox");
    Fields<StackBox>()
        .Field("rainbowColors", &StackBox::rainbowColors)
        .Field("rainbowTimerStart", &StackBox::rainbowTimerStart);
});

}  // namespace easel::game
