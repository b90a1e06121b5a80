#pragma once
// Decides, every fixed step, which interaction areas lie under the player and calls their
// enter, stay and exit operations. The pass:
//  1. casts a sphere of radius 0.1 from the detector's position along its down direction,
//     unlimited length, against interactionLayer, and takes the hit body's transform of
//     every hit;
//  2. ends when there is no hit and no current area;
//  3. for each hit in query order: a hit transform without an I_Interactive ends the whole
//     pass (no later hit visited, no exit, the stack and shelf areas keep their values);
//     otherwise an area not yet current is appended and entered, then stayed;
//  4. each current area whose transform was not hit is exited and removed (list order);
//  5./6. currStackArea and currShelfInteractionArea become the last current area that
//     carries one, or none.
// So an area is entered and stayed in the step it is first hit, gets one stay per hit per
// step (two colliders of one body give two stays) and is exited in the first step it is not hit.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ComponentList.h"
#include "platform/physics/LayerMask.h"

namespace easel::game {

class I_Interactive;

class PlayerInteractionDetector : public Behaviour {
public:
    static constexpr float sphereCastRadius = 0.1f;  // world units

    LayerMask interactionLayer = LayerBit(6);  // layers searched
    // Areas the player is in, in order of entering. An area that removes its own object
    // must take itself out of this list first.
    std::vector<Ref<I_Interactive>> currInteracts;
    // The pickup pile (an area of type "StackArea") and the shelf area (type
    // "ShelfInteractionArea") the player stands on, or none; recomputed every pass. Both are
    // interaction areas; the products code reads them through the typed accessors below.
    Ref<I_Interactive> currStackArea;
    Ref<I_Interactive> currShelfInteractionArea;

    template <class StackAreaT>
    StackAreaT* stackArea() const { return dynamic_cast<StackAreaT*>(currStackArea.get()); }
    template <class ShelfAreaT>
    ShelfAreaT* shelfInteractionArea() const { return dynamic_cast<ShelfAreaT*>(currShelfInteractionArea.get()); }

    // Takes an area out of currInteracts without an exit call (coins that were paid out).
    void Remove(I_Interactive* area);

    void FixedUpdate() override;
    // One detection pass; FixedUpdate runs it every fixed step.
    void DetectionPass();
    // Enabled detectors are in their engine's list (every area and coin looks for the
    // player's as it starts).
    void OnEnable() override;
    void OnDisable() override;

private:
    ListEntry listed_;
};

}  // namespace easel::game
