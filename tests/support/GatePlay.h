#pragma once
// Winning a level as a player does, for play tests that go on to the next level: the gate
// paid by standing on it with enough coins, then the level-complete panel's button.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UIButton.h"
#include "player/Player.h"
#include "shell/UIManager.h"
#include "unlocks/NextLevelParent.h"

namespace easel::game::test {

// Gives the player the gate's price, stands on the gate until the level is won and lets the
// win play out for a moment and a half.
inline void PayTheGate(Engine& engine) {
    constexpr float kFrame = 1.0f / 60;
    auto* gate = FindObjectOfType<NextLevelParent>();
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(Player::Instance);
    Player::Instance->PlayerCoinIncrease(gate->OpeningMoney());
    Player::Instance->transform().SetPosition(gate->transform().position());
    if (auto* body = Player::Instance->gameObject().GetComponent<Rigidbody>()) body->SetVelocity(Vec3(0));
    // The gate takes its price at its own pace (a big price takes a minute or more).
    for (int i = 0; i < 60 * 150 && UIManager::instance->levelState != LevelState::Win; ++i) engine.Step(kFrame);
    ASSERT_EQ(UIManager::instance->levelState, LevelState::Win);
    for (int i = 0; i < 90; ++i) engine.Step(kFrame);
}

// Presses the level-complete panel's button: the next level loads.
inline void Continue(Engine& engine) {
    GameObject* win = engine.activeScene().Find("WinPanel");
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(win->GetComponentInChildren<UIButton>()->Click());
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60);
}

}  // namespace easel::game::test
