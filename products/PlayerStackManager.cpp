/*
 * Moves paintings from piles to the player's stack and on to shelf groups, driven by two timers.
 * Update asks the detector for the pile and shelf area, and calls StackBox or ProductShelfDrop
 * once a timer reaches its interval. Both leave the motion to CarryMoves and keep stackedBoxes in
 * step with it. The list is last in, first out, and a painting's index sets its height on the
 * back. Haptics, arrow removal and the advert request follow only after a successful move.
 */
#include "products/PlayerStackManager.h"

#include "platform/clients/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TweenShortcuts.h"
#include "platform/data/Fields.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UIImage.h"
#include "player/Player.h"
#include "player/PlayerInteractionDetector.h"
#include "products/CarryMoves.h"
#include "products/Shelf.h"
#include "products/ShelfInteractionArea.h"
#include "products/ShelfParent.h"
#include "products/StackArea.h"
#include "products/StackBox.h"
#include "services/AdsManager.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/PlayerDataSO.h"
#include "tutorial/TutorialManager.h"

namespace easel::game {
namespace {
// An interval within this of its end has run out: summing frame times in floats leaves
// crumbs (ten steps of 0.02 make 0.19999999) that would otherwise cost a whole extra frame.
constexpr float kIntervalSlack = 1e-6f;
}  // namespace

void PlayerStackManager::Start() {
    playerInteractionDetector = gameObject().GetComponent<PlayerInteractionDetector>();
    StackSpeedChange();
}

void PlayerStackManager::StackSpeedChange() {
    // Without an economy the interval keeps its present value.
    if (const LevelUpFeaturesDataSO* economy = LevelEconomy())
        stackInterval = economy->ChargeSpeedAt(economy->ChargeSpeedLevelNumber, stackInterval);
}

int PlayerStackManager::Capacity() const {
    const LevelUpFeaturesDataSO* economy = LevelEconomy();
    // Capacity 0 makes full() true even for an empty stack, so Update takes nothing.
    if (!economy) return 0;
    const Player* player = gameObject().GetComponent<Player>();
    // A missing player or missing player data counts as level 0.
    const int level = player && player->playerDataSO ? player->playerDataSO->playerLevelNumber : 0;
    return economy->PlayerCapacityAt(level);
}

StackArea* PlayerStackManager::CurrentPile() const {
    return playerInteractionDetector ? playerInteractionDetector->stackArea<StackArea>() : nullptr;
}

ShelfInteractionArea* PlayerStackManager::CurrentShelfArea() const {
    return playerInteractionDetector ? playerInteractionDetector->shelfInteractionArea<ShelfInteractionArea>() : nullptr;
}

void PlayerStackManager::Update() {
    const float dt = Time::deltaTime();
    // 1. take
    const StackArea* pile = CurrentPile();
    if (pile && pile->count() >= 1) {
        // The drop timer is left as it was too, neither advanced nor reset.
        if (carriedCount() >= Capacity()) return;  // full: nothing counts, the bar keeps its fill
        takeAreaStayTime += dt;
        // A successful take sets the timer to 0, so time beyond the interval is not carried into
        // the next one.
        if (stackInterval <= takeAreaStayTime + kIntervalSlack) StackBox();
    } else {
        takeAreaStayTime = 0;
    }
    // 2. drop
    const ShelfInteractionArea* area = CurrentShelfArea();
    if (area && area->GroupUnlocked()) {
        dropAreaStayTime += dt;
        if (dropInterval <= dropAreaStayTime + kIntervalSlack) ProductShelfDrop();
    } else {
        dropAreaStayTime = 0;
    }
    // 3.
    if (UIImage* bar = loadBarImage.get()) bar->fillAmount = stackInterval > 0 ? takeAreaStayTime / stackInterval : 0;
}

void PlayerStackManager::StackBox() {
    // 1.
    StackArea* pile = CurrentPile();
    // Looks the pile up again, since this method is public and cannot rely on the checks in
    // Update.
    if (!pile || pile->stackAreaObjs.empty()) return;
    // 2.-4.
    Ref<PlayerStackManager> self(this);
    // The callback runs when the jump ends, by which time this component may be gone, so it holds
    // a Ref and tests it. The type is written game::StackBox because inside this class the plain
    // name means the method.
    game::StackBox* box = TakeTopPainting(*pile, stackParent.get(), [self] {
        if (self) self->SetStackedBoxesPositionOrder();
    });
    if (!box) return;
    // Listed before it lands, so a painting still in the air already counts towards capacity.
    stackedBoxes.emplace_back(box);
    // 5.
    takeAreaStayTime = 0;
    if (Player* player = gameObject().GetComponent<Player>()) player->playerInteractionState = PlayerInteractionState::Carrying;
    Services::haptics().Medium();
    // The guide's arrow over the pile asked for this take (a player already standing on the
    // pile when it appeared never steps onto it).
    if (pile->stackAreaArrow) {
        Destroy(pile->stackAreaArrow.get());
        // Cleared so that the next take does not destroy the same arrow again.
        pile->stackAreaArrow = nullptr;
    }
    if (TutorialManager* guide = TutorialManager::Instance.get()) guide->ShelfObj(true);
}

void PlayerStackManager::SetStackedBoxesPositionOrder() {
    for (std::size_t i = 0; i < stackedBoxes.size(); ++i) {
        game::StackBox* box = stackedBoxes[i].get();
        // A removed painting still occupies its index, so those above it keep their heights until
        // the entry is popped.
        if (!box) continue;
        Transform& t = box->transform();
        const Vec3 p = t.localPosition();
        // With thickness 2, indices 0, 1 and 2 sit at heights 0.2, 0.4 and 0.6. Each painting uses
        // its own thickness, so even spacing relies on equal ones.
        t.SetLocalPosition(Vec3(p.x, box->thickness() / 10.0f * static_cast<float>(i + 1), p.z));
    }
}

// The timer is reset before any check, so an attempt that finds no painting or no free slot waits
// a whole interval before the next.
void PlayerStackManager::ProductShelfDrop() {
    // 1.
    dropAreaStayTime = 0;
    if (stackedBoxes.empty()) return;
    // 2.
    ShelfInteractionArea* area = CurrentShelfArea();
    if (!area || !area->FirstFreeShelf()) return;
    // A successful PutInFreeSlot removes the StackBox, so this pointer must not be used after that
    // call.
    game::StackBox* box = stackedBoxes.back().get();
    if (!box) {  // removed while carried: nothing to put down
        stackedBoxes.pop_back();
        return;
    }
    // 3.
    if (!PutInFreeSlot(*area, *box)) return;
    // 4.
    stackedBoxes.pop_back();
    // 5.
    SetStackedBoxesPositionOrder();
    dropAreaStayTime = 0;
    // 6.
    if (stackedBoxes.empty())
        if (Player* player = gameObject().GetComponent<Player>()) player->playerInteractionState = PlayerInteractionState::NoInteraction;
    // 7.
    if (area->shelfAreaArrow) {
        Destroy(area->shelfAreaArrow.get());
        area->shelfAreaArrow = nullptr;
    }
    // 8.
    Services::haptics().Medium();
    // Asked for after each successful drop, once the stack and the player's state are up to date.
    if (AdsManager* ads = AdsManager::instance.get()) ads->TryToShowInterstitialAd();
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<PlayerStackManager>("PlayerStackManager");
    Fields<PlayerStackManager>()
        .Field("dropInterval", &PlayerStackManager::dropInterval)
        .Field("stackParent", &PlayerStackManager::stackParent)
        .Field("loadBarImage", &PlayerStackManager::loadBarImage);
});

}  // namespace easel::game
