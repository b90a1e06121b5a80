#pragma once
// The stack of paintings the player carries on the back. Every frame:
//  1. take: on a pickup pile that holds a painting, below capacity, time accumulates and
//     each full charging interval (stackInterval) takes the pile's top painting; at capacity
//     the whole step ends (no time counted, no drop, the charging bar keeps its fill). Off a
//     pile, or on an empty one, the take timer is 0;
//  2. drop: at an unlocked shelf group, each full drop interval puts the top carried
//     painting on the group's first free slot; elsewhere the drop timer is 0;
//  3. the charging bar shows takeAreaStayTime / stackInterval.
// The capacity is PlayerCapacity[playerLevelNumber] of the level's economy, read every frame.
// This behaviour is the only writer of Player::playerInteractionState.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "unlocks/UpgradeTargets.h"

namespace easel {
class UIImage;
}

namespace easel::game {

class PlayerInteractionDetector;
class StackBox;
class StackArea;
class ShelfInteractionArea;

class PlayerStackManager : public Behaviour, public ChargeSpeedListener {
public:
    // Seconds standing at a non-empty pile per painting taken; set before the first frame
    // and after each charging-speed upgrade from ChargeSpeed[ChargeSpeedLevelNumber].
    float stackInterval = 0.2f;
    // Seconds standing at an unlocked shelf group per painting put down; authored.
    float dropInterval = 0.15f;
    // Seconds accumulated at the pile since the last take / at the shelf group since the
    // last drop.
    float takeAreaStayTime = 0;
    float dropAreaStayTime = 0;
    // The detector on the same object, found before the first frame.
    Ref<PlayerInteractionDetector> playerInteractionDetector;
    // The carry anchor on the player's back; carried paintings become its children. Authored.
    Ref<GameObject> stackParent;
    // The carried paintings, the first taken at index 0, the top last.
    std::vector<Ref<game::StackBox>> stackedBoxes;
    // The charging bar; its fill shows the progress towards the next take. Authored.
    Ref<UIImage> loadBarImage;

    // stackInterval = ChargeSpeed[ChargeSpeedLevelNumber] of the level's economy.
    void StackSpeedChange() override;
    // The take: the current pile's top painting jumps onto the stack.
    void StackBox();
    // The drop: the top carried painting goes to the first free slot of the current group.
    void ProductShelfDrop();
    // Every carried painting at (its local x, thickness / 10 x (index + 1), its local z).
    void SetStackedBoxesPositionOrder();

    // PlayerCapacity[playerLevelNumber] of the level's economy; 0 without one.
    int Capacity() const;
    int carriedCount() const { return static_cast<int>(stackedBoxes.size()); }
    bool full() const { return carriedCount() >= Capacity(); }

    void Start() override;
    void Update() override;

private:
    StackArea* CurrentPile() const;
    ShelfInteractionArea* CurrentShelfArea() const;
};

}  // namespace easel::game
