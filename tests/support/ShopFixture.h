#pragma once
// A tiny shop built in code for the player and unlock tests, on the shared scene set-up: a
// counting haptics client, a player (body, detector, movement) with a wallet, and helpers to
// make plain areas.
#include <memory>
#include <string>
#include <vector>

#include "player/CoinText.h"
#include "platform/clients/LocalHaptics.h"
#include "platform/clients/Services.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ClipAnimation.h"
#include "platform/render/WorldText.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"
#include "player/PlayerAnimationController.h"
#include "player/PlayerInteractionDetector.h"
#include "player/PlayerMovement.h"
#include "shell/AreaDataSO.h"
#include "shell/PlayerDataSO.h"
#include "unlocks/Area.h"
#include "unlocks/AreaInteraction.h"
#include "tests/support/SceneFixture.h"

namespace easel::game::test {

struct PlainArea {
    Area* area = nullptr;
    AreaInteraction* interaction = nullptr;
    WorldText* label = nullptr;
    ClipAnimation* clip = nullptr;
    GameObject* hidden = nullptr;  // the object the area reveals
    std::unique_ptr<AreaDataSO> data;
};

class ShopFixture : public SceneFixture {
protected:
    ShopFixture() {
        haptics = Services::SetHaptics(std::make_unique<LocalHaptics>());
        playerData = std::make_unique<PlayerDataSO>();
        playerData->name = "PlayerData";
    }

    // The wallet text, a camera looking along +z from behind and above, and the player at
    // `at` with `wallet` coins, built the way the player template is.
    void MakePlayer(Vec3 at, int wallet) {
        GameObject* text = scene().CreateObject("CoinText");
        walletText = text->AddComponent<UIText>();
        text->AddComponent<CoinText>();

        GameObject* cam = scene().CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        cam->transform().SetPosition(Vec3(0, 10, -8));
        cam->transform().SetEulerAngles(Vec3(50, 0, 0));

        playerData->playerCoin = wallet;
        GameObject* p = scene().CreateObject("Player");
        p->transform().SetPosition(at);
        body = p->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->freezeRotation = true;
        auto* capsule = p->AddComponent<CapsuleCollider>();
        capsule->SetCenter(Vec3(0, 0.9f, 0));
        animator = p->AddComponent<Animator>();
        player = p->AddComponent<Player>();
        player->playerDataSO = playerData.get();
        movement = p->AddComponent<PlayerMovement>();
        movement->movementSpeed = 5;
        p->AddComponent<PlayerAnimationController>();
        detector = p->AddComponent<PlayerInteractionDetector>();
    }

    // A plain area at `at` (floor square of `size`) whose price is `price`, revealing one object.
    PlainArea MakeArea(const std::string& name, Vec3 at, int price, float size = 3) {
        PlainArea a;
        a.data = std::make_unique<AreaDataSO>();
        a.data->name = name + "Data";
        a.data->AreaOpeningMoney = price;
        GameObject* root = scene().CreateObject(name);
        root->transform().SetPosition(at);
        GameObject* sprite = scene().CreateObject("Sprite", &root->transform());
        a.clip = sprite->AddComponent<ClipAnimation>();
        a.clip->preset = "pulse";
        GameObject* label = scene().CreateObject("Price", &root->transform());
        label->transform().SetLocalPosition(Vec3(0, 0.05f, 0.8f));
        a.label = label->AddComponent<WorldText>();
        GameObject* zone = scene().CreateObject("Interaction", &root->transform());
        auto* box = zone->AddComponent<BoxCollider>();
        box->SetSize(Vec3(size, 0.1f, size));
        box->SetTrigger(true);
        a.interaction = zone->AddComponent<AreaInteraction>();
        a.hidden = scene().CreateObject(name + "Reveal");
        a.hidden->transform().SetPosition(at + Vec3(0, 0.5f, 0));
        a.area = root->AddComponent<Area>();
        a.area->areaDataSO = a.data.get();
        a.area->areaSprite = sprite;
        a.area->lockedMoneyText = a.label;
        a.area->currMoneyDecreaseTime = 0.1f;
        a.area->initialMoneyDecreaseTime = 0.1f;
        a.area->lockedObjects = {Ref<GameObject>(a.hidden)};
        return a;
    }

    int wallet() const { return playerData->playerCoin; }

    LocalHaptics* haptics = nullptr;
    std::unique_ptr<PlayerDataSO> playerData;
    UIText* walletText = nullptr;
    Player* player = nullptr;
    Rigidbody* body = nullptr;
    Animator* animator = nullptr;
    PlayerMovement* movement = nullptr;
    PlayerInteractionDetector* detector = nullptr;
};

}  // namespace easel::game::test
