/*
 * Fills a scene with a fixed, repeatable load for the renderer and the interface. The full scene
 * starts from the empty one, so both share the same camera and light, and then adds a floor, a
 * painting, characters and a HUD. Positions, colours and texts are computed from loop indices, so
 * two builds ask for the same objects in the same order.
 */
#include "frontend/FullShopScene.h"

#include <string>

#include "frontend/SampleScene.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIShadow.h"
#include "platform/ui/UIText.h"

namespace easel {

// The camera stands 14 up and 12 back, pitched 50 degrees. Since 14 / tan 50 is about 11.7, the
// middle of the picture meets the ground close to the origin.
void BuildEmptyShopScene(Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 14, -12});
    cam->transform().SetEulerAngles({50, 0, 0});
    cam->AddComponent<Camera>();
    s.CreateObject("Sun")->AddComponent<Light>()->transform().SetEulerAngles({55, -35, 0});
}

void BuildFullShopScene(Scene& s) {
    BuildEmptyShopScene(s);
    GameObject* floor = s.CreateObject("Floor");
    floor->transform().SetLocalScale({30, 0.2f, 40});
    floor->AddComponent<MeshRenderer>()->SetColor({0.95f, 0.9f, 0.85f, 1});
    // 12,040 pixels: a painting's worth of small quads, one renderer each.
    GameObject* canvas = s.CreateObject("Painting");
    canvas->transform().SetPosition({0, 3, 4});
    for (int i = 0; i < kFullShopPixels; ++i) {
        GameObject* px = s.CreateObject("Pixel", &canvas->transform());
        // 140 columns by 86 rows make exactly 12,040, with x from -2.8 to 2.76 and y from -1.7 to
        // 1.7. Quads of 0.05 on a 0.04 grid overlap, and the small z steps put neighbours in a row
        // at different depths.
        px->transform().SetLocalPosition({(i % 140) * 0.04f - 2.8f, (i / 140) * 0.04f - 1.7f, -0.001f * (i % 7)});
        px->transform().SetLocalScale(Vec3(0.05f));
        auto* r = px->AddComponent<MeshRenderer>();
        r->SetMesh(PrimitiveMesh::Quad);
        r->SetCastShadows(false);
        r->SetColor({0.2f + 0.6f * static_cast<float>(i % 5) / 4, 0.4f, 0.9f - 0.1f * static_cast<float>(i % 3), 1});
    }
    // 40 characters with price labels over their heads.
    for (int i = 0; i < kFullShopCharacters; ++i) {
        GameObject* c = CreateSampleCharacter(s, "Character", {0.3f + 0.015f * i, 0.6f, 0.7f, 1});
        // Eight to a row, five rows: the last, i = 39, stands at x = 4.8, z = 2.4.
        c->transform().SetPosition({(i % 8) * 1.4f - 5, 0, (i / 8) * 1.6f - 4});
        GameObject* label = s.CreateObject("Label", &c->transform());
        // The label is the character's child, so this offset is measured from the character and
        // needs no position of its own.
        label->transform().SetLocalPosition({0, 2.3f, 0});
        label->AddComponent<WorldText>()->text = std::to_string(25 + i) + "$";
    }
    // A full interface: HUD bars, texts, buttons with shadows, a panel of twelve upgrades.
    GameObject* hud = s.CreateObject("Hud");
    hud->AddComponent<Canvas>();
    for (int i = 0; i < 12; ++i) {
        GameObject* b = s.CreateObject("Button", &hud->transform());
        // Three columns and four rows around the centre: x is -340, 0 or 340 and y runs from -300
        // to 300. Cells of 340 by 200 leave 40 units between buttons of 300 by 160.
        b->AddComponent<UIRect>()->Anchor({0.5f, 0.5f}, {0.5f, 0.5f}, {(i % 3) * 340.0f - 340, (i / 3) * 200.0f - 300},
                                          {300, 160});
        auto* img = b->AddComponent<UIImage>();
        img->color = {0.3f, 0.75f, 0.4f, 1};
        img->cornerRadius = 30;
        b->AddComponent<UIShadow>();
        // Even indices can be pressed and odd ones cannot, so six buttons show each state.
        b->AddComponent<UIButton>()->interactable = i % 2 == 0;
        GameObject* t = s.CreateObject("Price", &b->transform());
        t->AddComponent<UIRect>()->StretchToParent();
        t->AddComponent<UIText>()->text = "Upgrade " + std::to_string(100 * (i + 1));
        GameObject* icon = s.CreateObject("Icon", &b->transform());
        icon->AddComponent<UIRect>()->Anchor({0, 1}, {0, 1}, {10, -10}, {50, 50});
        icon->AddComponent<UIImage>()->sprite = "coin";
    }
    for (int i = 0; i < 6; ++i) {
        GameObject* t = s.CreateObject("HudText", &hud->transform());
        // Rows are 90 apart and 80 high, from -60 down to -510. The bars below use the same
        // heights at the opposite edge.
        t->AddComponent<UIRect>()->Anchor({0, 1}, {0, 1}, {40, -60.0f - 90 * i}, {500, 80});
        auto* txt = t->AddComponent<UIText>();
        txt->text = "Level " + std::to_string(i + 1) + "  #" + std::to_string(10 * i);
        txt->alignment = TextAlignment::MiddleLeft;
        auto* bar = s.CreateObject("Bar", &hud->transform());
        bar->AddComponent<UIRect>()->Anchor({1, 1}, {1, 1}, {-40, -60.0f - 90 * i}, {400, 50});
        auto* img = bar->AddComponent<UIImage>();
        img->fillMethod = i % 2 ? FillMethod::Radial : FillMethod::Horizontal;
        // Fills run from 0.15 to 0.9 in equal steps, so no bar is empty or full.
        img->fillAmount = 0.15f * static_cast<float>(i + 1);
        img->cornerRadius = 25;
    }
}

}  // namespace easel
