#pragma once
// The two moves every carrier (the player, the assistants) makes with a painting: taking the
// top painting of a pile onto its carried stack, and putting a carried painting into the first
// free slot of a shelf group. What differs between carriers (timers, haptics, the guide,
// adverts, the stack's layout) stays with each carrier.
#include <functional>

namespace easel {
class GameObject;
}

namespace easel::game {

class ShelfInteractionArea;
class StackArea;
class StackBox;

// Takes the pile's top painting: re-parented under `anchor` (world pose kept), turned flat
// (90, 0, 0), given a StackBox if it had none, and jumped onto the anchor (power 2, one jump,
// 0.33 s); `landed` runs when the jump ends. Returns the painting's StackBox, or none when the
// pile is empty.
StackBox* TakeTopPainting(StackArea& pile, GameObject* anchor, std::function<void()> landed);

// Puts `box`'s painting into the area's first free slot: placed at each placement point of the
// slot (its placeholder hidden), hopping there (power 2, one jump, 0.15 s), the group's
// capacity display refreshed when it lands. The StackBox is removed: a painting on a shelf is
// no longer carried. False (nothing changed) when the group has no free slot.
bool PutInFreeSlot(ShelfInteractionArea& area, StackBox& box);

}  // namespace easel::game
