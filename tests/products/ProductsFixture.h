#pragma once
// A small shop for the products tests, on the player tests' shop: the level's economy and
// the guide's flags, pickup piles, shelf groups of slots, painting templates and artists,
// all built in code the way the level content builds them, and stepped through the real loop.
#include <memory>
#include <string>
#include <vector>

#include "platform/data/ContentTemplateRef.h"
#include "platform/data/Instantiate.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/UIImage.h"
#include "products/Artist.h"
#include "products/ArtistAnimationController.h"
#include "products/PlayerStackManager.h"
#include "products/Shelf.h"
#include "products/ShelfInteractionArea.h"
#include "products/ShelfParent.h"
#include "products/StackArea.h"
#include "products/StackBox.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/ShelfParentSO.h"
#include "shell/TutorialDataSO.h"
#include "tests/support/ShopFixture.h"
#include "tutorial/TutorialManager.h"

namespace easel::game::test {

struct ShelfGroup {
    ShelfParent* group = nullptr;
    ShelfInteractionArea* area = nullptr;
    std::vector<Shelf*> slots;
    WorldText* capacityText = nullptr;
    WorldText* priceText = nullptr;
    GameObject* warning = nullptr;
    std::unique_ptr<ShelfParentSO> data;
};

class ProductsFixture : public ShopFixture {
protected:
    ProductsFixture() {
        economy.name = "Economy";
        economy.PlayerCapacity = {3, 4};
        economy.PlayerLevelUpMoney = {60};
        economy.ChargeSpeed = {0.2f};
        economy.ShelfParentStartMoney = 50;
        economy.ShelfParentNewMoney = 50;
        UseEconomy(&economy);
        flags.name = "TutorialData";
        GameObject* g = scene().CreateObject("Tutorial");
        guide = g->AddComponent<TutorialManager>();
        guide->tutorialDataSO = &flags;
        templates = scene().CreateObject("Templates");
        templates->SetActive(false);
    }

    // The player with a carry anchor, a charging bar and the stack.
    void MakeCarrier(Vec3 at, int wallet = 0) {
        MakePlayer(at, wallet);
        GameObject* anchor = scene().CreateObject("CarryAnchor", &player->transform());
        anchor->transform().SetLocalPosition(Vec3(0, 1.05f, -0.32f));
        GameObject* bar = scene().CreateObject("LoadBar");
        loadBar = bar->AddComponent<UIImage>();
        loadBar->fillAmount = 0;
        stack = player->gameObject().AddComponent<PlayerStackManager>();
        stack->stackParent = anchor;
        stack->loadBarImage = loadBar;
    }

    // Puts the player at `at` at once (the detector sees it at the next fixed step).
    void Place(Vec3 at) { body->transform().SetPosition(at); }

    // A painting template named `name`, thickness 1 (its layout step is 0.1).
    TemplateRef MakePainting(const std::string& name) {
        GameObject* root = scene().CreateObject(name, &templates->transform());
        root->AddComponent<StackBox>();
        root->AddComponent<MeshRenderer>();
        return TemplateRef(root, name);
    }

    // A pickup pile at `at` whose landing point starts at the floor.
    StackArea* MakePile(const std::string& name, Vec3 at) {
        GameObject* root = scene().CreateObject(name);
        root->transform().SetPosition(at);
        root->AddComponent<BoxCollider>()->SetSize(Vec3(1.5f, 0.1f, 1.5f));
        GameObject* pos = scene().CreateObject("StackPos", &root->transform());
        auto* pile = root->AddComponent<StackArea>();
        pile->stackPos = pos;
        return pile;
    }

    // A painting put on a pile by hand, as if it had landed.
    GameObject* PutOnPile(StackArea* pile, const TemplateRef& tpl) {
        GameObject* p = Instantiate(*tpl, pile->stackPos->transform().position(), Quat(1, 0, 0, 0));
        pile->stackAreaObjs.emplace_back(p);
        pile->StackPosChange(1, p);
        return p;
    }

    // A shelf group at `at` with `slots` slots, its interaction area as child 0; unlocked or
    // locked at `price` (0 leaves the price for the group to set).
    ShelfGroup MakeShelfGroup(const std::string& name, Vec3 at, int slots, bool unlocked, int price = 0) {
        ShelfGroup s;
        s.data = std::make_unique<ShelfParentSO>();
        s.data->name = name + "Data";
        s.data->ShelfParentisActive = unlocked;
        s.data->ShelfParentOpeningMoney = price;
        GameObject* root = scene().CreateObject(name);
        root->transform().SetPosition(at);
        GameObject* zone = scene().CreateObject("Interaction", &root->transform());
        zone->AddComponent<BoxCollider>()->SetSize(Vec3(2, 0.1f, 2));
        s.area = zone->AddComponent<ShelfInteractionArea>();
        std::vector<Ref<GameObject>> shown;
        for (int i = 0; i < slots; ++i) {
            GameObject* slot = scene().CreateObject("Slot" + std::to_string(i + 1), &root->transform());
            slot->transform().SetLocalPosition(Vec3(static_cast<float>(i) - 1, 1, 1.5f));
            GameObject* point = scene().CreateObject("Point", &slot->transform());
            point->transform().SetLocalPosition(Vec3(0, 0.5f, 0));  // above the slot's origin
            point->AddComponent<MeshRenderer>();
            Shelf* shelf = slot->AddComponent<Shelf>();
            shelf->allProducts = {Ref<GameObject>(point)};
            s.slots.push_back(shelf);
            s.area->myShelves.emplace_back(shelf);
            shown.emplace_back(slot);
        }
        GameObject* sprite = scene().CreateObject("Sprite", &root->transform());
        GameObject* price_ = scene().CreateObject("Price", &root->transform());
        s.priceText = price_->AddComponent<WorldText>();
        GameObject* capacity = scene().CreateObject("Capacity", &root->transform());
        s.capacityText = capacity->AddComponent<WorldText>();
        s.warning = scene().CreateObject("Warning", &root->transform());
        s.group = root->AddComponent<ShelfParent>();
        s.group->shelfParentSO = s.data.get();
        s.group->areaSprite = sprite;
        s.group->lockedMoneyText = s.priceText;
        s.group->shelfCapacityText = s.capacityText;
        s.group->warningSprite = s.warning;
        s.group->lockedObjects = shown;
        s.group->currMoneyDecreaseTime = 0.1f;
        s.group->initialMoneyDecreaseTime = 0.1f;
        return s;
    }

    // An artist standing at its painting place (so it settles, turns and paints without
    // walking), painting from `black`, `red` and `blue` onto `pile`.
    Artist* MakeArtist(StackArea* pile, std::vector<TemplateRef> black, std::vector<TemplateRef> red = {},
                       std::vector<TemplateRef> blue = {}, bool spray = false) {
        GameObject* area = scene().CreateObject("ArtistArea");
        area->transform().SetPosition(Vec3(10, 0, 10));
        GameObject* place = scene().CreateObject("ArtistPos", &area->transform());
        GameObject* easel = scene().CreateObject("Easel", &area->transform());
        easel->transform().SetLocalPosition(Vec3(0.5f, 1, 1));
        GameObject* a = scene().CreateObject("Artist", &area->transform());
        a->AddComponent<Animator>();
        sleep = scene().CreateObject("Sleep", &a->transform());
        Artist* artist = a->AddComponent<Artist>();
        auto* anim = a->AddComponent<ArtistAnimationController>();
        if (spray) {
            GameObject* can = scene().CreateObject("Spray", &a->transform());
            GameObject* mist = scene().CreateObject("Mist", &can->transform());
            sprayEffect = mist->AddComponent<ParticleEffect>();
            anim->ArtistSpray = can;
        }
        artist->stackArea = pile;
        artist->artistPos = place;
        artist->drawingPos = easel;
        artist->sleepParticle = sleep;
        artist->ref_Drawing_black = std::move(black);
        artist->ref_Drawing_red = std::move(red);
        artist->ref_Drawing_blue = std::move(blue);
        artist->artistMove = true;
        return artist;
    }

    // Steps until the artist has started its first painting cycle (settle 0.1 s, turn 0.5 s).
    void UntilPainting(Artist* artist) {
        StepUntil([&] { return artist->paintingsStarted() > 0; }, 100);
        ASSERT_EQ(artist->paintingsStarted(), 1);
    }

    // Seconds of game time as frames of the fixture's step.
    static int Frames(float seconds) { return static_cast<int>(seconds / kStep + 0.5f); }

    LevelUpFeaturesDataSO economy;
    TutorialDataSO flags;
    TutorialManager* guide = nullptr;
    GameObject* templates = nullptr;
    GameObject* sleep = nullptr;
    ParticleEffect* sprayEffect = nullptr;
    UIImage* loadBar = nullptr;
    PlayerStackManager* stack = nullptr;
};

}  // namespace easel::game::test
