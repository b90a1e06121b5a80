/*
 * Walks the player to the nearest locked plain area, again and again, until none is left or one
 * cannot be bought. Update first settles a target that has become unlocked, then takes a new one
 * from NextTarget, then steers and measures how long nothing changes. Both endings go through
 * Finish, which sets done_ and so turns later updates into no-ops.
 */
#include "unlocks/AreaBuyingBot.h"

#include <limits>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UIButton.h"
#include "player/JoystickSteering.h"
#include "player/Player.h"
#include "unlocks/Area.h"
#include "unlocks/AreaInteraction.h"
#include "unlocks/Upgrade.h"

namespace easel::game {
namespace {
Vec3 ZoneOf(const Area& a) {
    if (const AreaInteraction* zone = a.gameObject().GetComponentInChildren<AreaInteraction>()) return zone->transform().position();
    return a.transform().position();
}

// The upgrade stand's canvas, opened by a walk across the stand, closed with its close button
// as a player would: the open canvas holds the player still.
void CloseStandCanvas(Upgrade& stand) {
    GameObject* canvas = stand.upgradeCanvas.get();
    if (!canvas || !canvas->activeSelf()) return;
    // Goes on to the next button when Click reports false, and falls back to the direct call when
    // none worked.
    for (UIButton* b : canvas->GetComponentsInChildren<UIButton>())
        for (const ButtonBinding& bind : b->onClick)
            if (bind.operation == "UpgradeCanvasActive" && b->Click()) return;
    stand.UpgradeCanvasActive(false);  // a canvas without its close button
}
}  // namespace

// Chooses by ground distance, not by price. Null means no player or nothing left to buy; Update
// has checked the player before, so there it means finished.
Area* AreaBuyingBot::NextTarget() const {
    const Player* player = Player::Instance.get();
    if (!player) return nullptr;
    Area* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (Area* a : FindObjectsOfType<Area>()) {
        if (a->IsUnlocked()) continue;
        const float d = math::GroundDistance(ZoneOf(*a), player->transform().position());
        if (d < bestDistance) {
            bestDistance = d;
            best = a;
        }
    }
    return best;
}

void AreaBuyingBot::Finish(bool ok, const std::string& line) {
    ReleaseStick();
    Log::Info(line);
    done_ = true;
    failed_ = !ok;
    if (quitWhenDone) Engine::Current()->Quit();
}

void AreaBuyingBot::Update() {
    if (done_) return;
    const Player* player = Player::Instance.get();
    if (!player) return;
    const int wallet = player->wallet();
    // Settled before the choice below, so the next target is taken in the same frame.
    if (target_ && target_->IsUnlocked()) {
        ++bought_;
        Log::Info("bot: bought " + target_->gameObject().name + ", wallet " + std::to_string(wallet));
        target_ = nullptr;
    }
    if (!target_) {
        Area* next = NextTarget();
        if (!next) {
            Finish(true, "bot: every plain area is bought, wallet " + std::to_string(wallet));
            return;
        }
        target_ = next;
        lastPrice_ = next->OpeningMoney();
        lastWallet_ = wallet;
        stuck_ = 0;
        walk_.Reset();
        const std::vector<Upgrade*> stands = FindObjectsOfType<Upgrade>();
        stand_ = stands.empty() ? nullptr : stands.front();
        Log::Info("bot: walking to " + next->gameObject().name + " (price " + std::to_string(lastPrice_) + ", wallet " +
                  std::to_string(wallet) + ")");
    }
    const int price = target_->OpeningMoney();
    // A change in price or wallet restarts the patience, so a slow pay-down does not count as
    // being stuck.
    if (price != lastPrice_ || wallet != lastWallet_) {
        Log::Info("bot: " + target_->gameObject().name + " price " + std::to_string(price) + ", wallet " +
                  std::to_string(wallet));
        lastPrice_ = price;
        lastWallet_ = wallet;
        stuck_ = 0;
    }
    if (stand_) CloseStandCanvas(*stand_);
    const Vec3 goal = ZoneOf(*target_);
    walk_.Steer(goal, arriveRadius, 1.5f);
    // Time counts only near the goal, so a long walk is not a failure. With an arriveRadius of 1
    // the clock runs within 2 units.
    if (math::GroundDistance(goal, player->transform().position()) < arriveRadius * 2) {
        stuck_ += Time::deltaTime();
        if (stuck_ > giveUpSeconds)
            Finish(false, "bot: cannot buy " + target_->gameObject().name + ": wallet " + std::to_string(wallet) +
                              ", price " + std::to_string(price));
    }
}

static TypeRegistrar reg([] { TypeRegistry::Register<AreaBuyingBot>("AreaBuyingBot"); });

}  // namespace easel::game
