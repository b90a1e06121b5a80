#include "products/StackBox.h"

#include "drawing/DestroyButton.h"
#include "drawing/DrawLine.h"
#include "drawing/LinePos.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/data/Fields.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace easel::game {

float StackBox::thickness() const { return transform().localScale().z; }

namespace {
constexpr std::size_t kPixelsToErase = 5;  // the erase button comes alive at this pixel
}  // namespace

void StackBox::AddPixel(GameObject* _go) {
    if (!_go) return;
    pixelGOList.push_back(_go);
    if (pixelGOList.size() >= kPixelsToErase && !isdestroyable) {
        isdestroyable = true;
        if (auto* button = FindObjectOfType<DestroyButton>(true)) {
            button->DBstackBox = this;
            button->ButtonActivated();
        }
    }
    if (!parentObj) {
        GameObject* holder = CreateGameObject("LinePos");
        auto* stroke = holder->AddComponent<LinePos>();
        if (!drawLine) drawLine = FindObjectOfType<DrawLine>(true);
        stroke->islineColorRainbow = drawLine && drawLine->rainbowActive;
        parentObj = holder;
        pixelList.push_back(holder);
    }
    if (auto* stroke = parentObj->GetComponent<LinePos>()) {
        stroke->line_Pos_List.push_back(_go->transform().localPosition());
        stroke->lineColor = drawInkColor;
    }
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
            if (pixel->transform().childCount() > 0) {
                if (auto* sprite = pixel->transform().GetChild(0)->gameObject().GetComponent<SpriteRenderer>())
                    sprite->color = c;
            } else if (auto* r = pixel->GetComponent<MeshRenderer>()) {
                r->SetColor(c);
            }
        }
    }
    rainbowTimer = rainbowTimerStart;
    rainbowColorsNumber = rainbowColors.empty() ? 0 : (rainbowColorsNumber + 1) % static_cast<int>(rainbowColors.size());
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<StackBox>("StackBox");
    Fields<StackBox>()
        .Field("rainbowColors", &StackBox::rainbowColors)
        .Field("rainbowTimerStart", &StackBox::rainbowTimerStart);
});

}  // namespace easel::game
