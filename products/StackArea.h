#pragma once
// An artist's pickup pile: the paintings the artist has finished, lying flat one on the
// other, at most two. An interaction area: the player's detector reports the pile the player
// stands on and the player's stack (PlayerStackManager) does the taking; assistants take
// from it too. Entering removes the guide's arrow that points at the pile.
//
// stackPos is the landing point of the next painting: a landed painting puts it 0.12 above
// that painting, each take lowers it by 0.12, so the paintings lie 0.12 apart in height.
#include <vector>

#include "platform/core/ComponentList.h"
#include "platform/core/GameObject.h"
#include "player/I_Interactive.h"

namespace easel::game {

class Assistant;

class StackArea : public I_Interactive {
public:
    // Height step between two paintings on a pile, world units.
    static constexpr float kLayerHeight = 0.12f;

    // The landing point of the next painting; moves up and down with the pile. Authored.
    Ref<GameObject> stackPos;
    // The paintings on the pile, bottom first; the top is the last entry. A painting belongs
    // to the pile from the moment it leaves the easel, while it is still in the air.
    std::vector<Ref<GameObject>> stackAreaObjs;
    // The assistant currently sent to empty this pile, at most one at a time.
    Ref<Assistant> assistant;
    // The guide's arrow pointing at this pile, or none.
    Ref<GameObject> stackAreaArrow;

    // _value 0: the top painting was taken (stackPos one layer down). Any other value: _go
    // has landed (stackPos one layer above it, x and z kept).
    void StackPosChange(int _value, GameObject* _go);

    // Takes the top painting off the pile for a carrier and returns it (none when the pile is
    // empty): a painting still in the air lands at once first, so that the landing point and
    // the artist's next cycle stay right; then it leaves the list and StackPosChange(0) runs.
    GameObject* TakeTop();

    // Paintings on the pile (landed or still in the air).
    int count() const { return static_cast<int>(stackAreaObjs.size()); }

    void Start() override;
    void OnInteractionEnter() override;
    // Every enabled pile is in its engine's list (ListedInOrder<StackArea>): waiting
    // assistants look for a stocked pile every frame.
    void OnEnable() override;
    void OnDisable() override;

private:
    ListEntry listed_;
};

}  // namespace easel::game
