#pragma once
// A small painting studio built in code on the shared scene set-up: a camera looking along +z
// at a blank drawable painting (root with StackBox, pixel container, drawing surface on the
// drawing layer), the painter with a brush pixel and a spray pixel template, the value meter,
// the ink display, the erase button and the level's economy. Steps the real frame loop with a
// 0.02 s fixed step; the finger is fed through Input as the window does.
#include <memory>
#include <string>

#include "drawing/DestroyButton.h"
#include "drawing/DrawLine.h"
#include "products/LinePos.h"
#include "drawing/MoneyUIPanel.h"
#include "platform/data/ContentTemplateRef.h"
#include "platform/data/ObjectPool.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "products/StackBox.h"
#include "shell/PixelRefScale.h"
#include "shell/UIManager.h"
#include "tests/support/SceneFixture.h"

namespace easel::game::test {

class DrawingFixture : public SceneFixture {
protected:
    DrawingFixture() {
        economy = std::make_unique<LevelUpFeaturesDataSO>();
        economy->moneyMin = 100;
        economy->RedColorPercent = 20;
        economy->BlueColorPercent = 40;
        economy->RedColorMoney = 150;
        economy->BlueColorMoney = 300;
    }
    // Builds the studio; `totalInk` units per turn. Pixel templates are made here, hidden.
    void Build(int totalInk = 500, bool withSprayTemplate = false) {
        GameObject* cam = CreateGameObject("Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition(Vec3{0, 0, -5});
        camera = cam->AddComponent<Camera>();

        UseEconomy(economy.get());

        GameObject* shell = CreateGameObject("Shell");
        ui = shell->AddComponent<UIManager>();
        inkText = CreateGameObject("InkText", &shell->transform())->AddComponent<UIText>();
        inkBar = CreateGameObject("InkBar", &shell->transform())->AddComponent<UIImage>();
        ui->inkPercentText = inkText;
        ui->inkPercentBar = inkBar;

        GameObject* meterObj = CreateGameObject("Meter");
        meter = meterObj->AddComponent<MoneyUIPanel>();
        meterFill = CreateGameObject("Fill", &meterObj->transform())->AddComponent<UIImage>();
        meterFill->fillAmount = 0;
        meter->fillImage = meterFill;
        bonusText = CreateGameObject("Bonus", &meterObj->transform())->AddComponent<UIText>();
        meter->bonusMoneyText = bonusText;
        bonusBg = CreateGameObject("BonusBg", &meterObj->transform());
        bonusBg->SetActive(false);
        meter->bonusMoneyBg = bonusBg;
        for (int i = 0; i < 3; ++i) {
            GameObject* star = CreateGameObject("Star" + std::to_string(i), &meterObj->transform());
            star->AddComponent<UIImage>();
            meter->stars.emplace_back(star);
        }

        GameObject* eraseObj = CreateGameObject("Erase");
        eraseImage = eraseObj->AddComponent<UIImage>();
        eraseButton = eraseObj->AddComponent<UIButton>();
        eraseImage->SetEnabled(false);
        eraseButton->SetEnabled(false);
        eraseMark = CreateGameObject("Mark", &eraseObj->transform());
        eraseMark->SetActive(false);
        erase = eraseObj->AddComponent<DestroyButton>();

        // Templates: hidden objects of the scene serve as templates in tests.
        GameObject* brushPixel = CreateGameObject("BrushPixel");
        brushPixel->transform().SetLocalScale(Vec3{0.02f});
        brushPixel->AddComponent<MeshRenderer>()->SetColor(Color{1, 1, 1, 1});
        auto* brushRef = brushPixel->AddComponent<PixelRefScale>();
        brushRef->pixelscale = Vec3{0.02f};
        brushRef->originalmat.color = Color{1, 1, 1, 1};
        brushPixel->SetActive(false);

        GameObject* painter = CreateGameObject("DrawLine");
        drawLine = painter->AddComponent<DrawLine>();
        drawLine->pixelRef = TemplateRef(brushPixel, "BrushPixel");
        if (withSprayTemplate) {
            GameObject* sprayPixel = CreateGameObject("SprayPixel");
            sprayPixel->transform().SetLocalScale(Vec3{0.03f});
            auto* sprayRef = sprayPixel->AddComponent<PixelRefScale>();
            sprayRef->pixelscale = Vec3{0.03f};
            sprayRef->originalSprite = "splat";
            CreateGameObject("Sprite", &sprayPixel->transform())->AddComponent<SpriteRenderer>()->sprite = "splat";
            sprayPixel->SetActive(false);
            drawLine->spraypixelRef = TemplateRef(sprayPixel, "SprayPixel");
        }
        drawLine->totalInk = totalInk;
        drawLine->inkColor = Color{0, 0, 0, 1};
        drawLine->drawSystemActive = true;

        painting = MakePainting();
        Step();  // Start: the pool preload, the ink display
    }

    // A blank drawable painting at the origin, facing the camera.
    StackBox* MakePainting() {
        GameObject* root = CreateGameObject("Painting");
        auto* box = root->AddComponent<StackBox>();
        box->rainbowColors = {Color{1, 0, 0, 1}, Color{0, 0, 1, 1}, Color{1, 1, 0, 1}, Color{0, 1, 0, 1}};
        GameObject* container = CreateGameObject("Pixels", &root->transform());
        GameObject* surface = CreateGameObject("Surface", &container->transform());
        surface->SetLayer(kDrawingLayer);
        auto* collider = surface->AddComponent<BoxCollider>();
        collider->SetSize(Vec3{4, 4, 0.01f});
        return box;
    }

    // The screen point over a world point (the finger's position for it).
    Vec2 ScreenOf(const Vec3& world) const {
        const Vec3 s = camera->WorldToScreenPoint(world);
        return Vec2{s.x, s.y};
    }
    void Press(const Vec3& world) {
        engine.input().FeedPointerDown(ScreenOf(world));
        Step();
    }
    void Drag(const Vec3& world) {
        engine.input().FeedPointerMove(ScreenOf(world));
        Step();
    }
    void Release() {
        engine.input().FeedPointerUp(engine.input().pointerPosition());
        Step();
    }
    // Pixels of the painting, as laid.
    std::vector<Vec3> PixelPositions() const {
        std::vector<Vec3> out;
        for (const auto& p : painting->pixelGOList)
            if (p) out.push_back(p->transform().position());
        return out;
    }

    std::unique_ptr<LevelUpFeaturesDataSO> economy;
    Camera* camera = nullptr;
    UIManager* ui = nullptr;
    UIText* inkText = nullptr;
    UIImage* inkBar = nullptr;
    MoneyUIPanel* meter = nullptr;
    UIImage* meterFill = nullptr;
    UIText* bonusText = nullptr;
    GameObject* bonusBg = nullptr;
    UIImage* eraseImage = nullptr;
    UIButton* eraseButton = nullptr;
    GameObject* eraseMark = nullptr;
    DestroyButton* erase = nullptr;
    DrawLine* drawLine = nullptr;
    StackBox* painting = nullptr;
};

}  // namespace easel::game::test
