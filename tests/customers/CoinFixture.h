#pragma once
// Coin piles built in code beside the player of the small test shop: a pile root with a
// CoinParent and `coins` children, each a Coin area with a kinematic body and a box collider
// on the interaction layer, as the pile templates are.
#include <string>

#include "customers/Coin.h"
#include "customers/CoinParent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/ShopFixture.h"

namespace easel::game::test {

class CoinFixture : public ShopFixture {
protected:
    // The player, standing a little above the floor so that its body does not touch the
    // coins, with the carry anchor its child 0 is in the template.
    void MakeCoinPlayer(Vec3 at = Vec3(0, 0.3f, 0), int wallet = 0) {
        MakePlayer(at, wallet);
        GameObject* anchor = scene().CreateObject("CarryAnchor", &player->transform());
        anchor->transform().SetLocalPosition(Vec3(0, 1.05f, -0.32f));
    }

    CoinParent* MakePile(const std::string& name, Vec3 at, int coins = 5, bool collectible = true) {
        GameObject* root = scene().CreateObject(name);
        root->transform().SetPosition(at);
        auto* pile = root->AddComponent<CoinParent>();
        for (int i = 0; i < coins; ++i) {
            GameObject* c = scene().CreateObject("Coin" + std::to_string(i + 1), &root->transform());
            c->SetLayer(kInteractionLayer);
            c->transform().SetLocalPosition(Vec3(0.02f * static_cast<float>(i), 0.04f + 0.08f * static_cast<float>(i), 0));
            c->transform().SetLocalScale(Vec3(0.34f, 0.07f, 0.34f));
            auto* rb = c->AddComponent<Rigidbody>();
            rb->isKinematic = true;
            rb->mass = 0.1f;
            c->AddComponent<BoxCollider>();
            c->AddComponent<Coin>();
            pile->coins.emplace_back(c);
        }
        pile->isCollectible = collectible;
        return pile;
    }

    // Objects named Coin<n> still in the scene (flying or lying).
    int CoinObjects() {
        int n = 0;
        scene().ForEachObject([&](GameObject& g) { n += g.name.rfind("Coin", 0) == 0 && g.GetComponent<Coin>() != nullptr; });
        return n;
    }
};

}  // namespace easel::game::test
