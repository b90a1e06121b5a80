#pragma once
// An assistant's carried stack: like the player's (PlayerStackManager), without timers,
// haptics, adverts or the guide. Its capacity is AssistantCapacity[AssistantCapacityLevelNumber]
// of the level's economy, read at every use; paintings lie s / 108 × (i + 1) above the carry
// anchor, s being a painting's thickness.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace easel::game {

class Assistant;
class ShelfInteractionArea;
class StackArea;
class StackBox;

class AssistantStackManager : public Behaviour {
public:
    static constexpr float kLayoutDivisor = 108.0f;

    Ref<Assistant> assistant;          // on the same object, found before the first frame
    Ref<GameObject> stackParent;       // the carry anchor; authored
    std::vector<Ref<game::StackBox>> stackedBoxes;  // top last

    void Start() override;
    int Capacity() const;
    int carriedCount() const { return static_cast<int>(stackedBoxes.size()); }

    // Takes the pile's top painting onto the stack (nothing when the pile is empty).
    void StackBox(StackArea* _stackArea);
    // Puts the top painting into the area's first free slot (nothing when there is none).
    void ProductShelfDrop(ShelfInteractionArea* _shelfInteractionArea);
    void SetStackedBoxesPositionOrder();
};

}  // namespace easel::game
