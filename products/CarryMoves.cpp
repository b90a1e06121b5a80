/*
 * Moves a painting from a pile onto a carrier's back and from there into a shelf slot.
 * TakeTopPainting makes sure the painting has a StackBox and returns it for the carrier's list;
 * PutInFreeSlot takes that box and destroys the component once the painting is placed. Both return
 * before the jump has ended, and what depends on the landing runs in the completion callback.
 */
#include "products/CarryMoves.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TweenShortcuts.h"
#include "platform/render/MeshRenderer.h"
#include "products/Shelf.h"
#include "products/ShelfInteractionArea.h"
#include "products/ShelfParent.h"
#include "products/StackArea.h"
#include "products/StackBox.h"

namespace easel::game {
namespace {
constexpr float kJumpPower = 2.0f;
constexpr float kTakeJumpSeconds = 0.33f;
constexpr float kDropJumpSeconds = 0.15f;
}  // namespace

StackBox* TakeTopPainting(StackArea& pile, GameObject* anchor, std::function<void()> landed) {
    GameObject* painting = pile.TakeTop();
    if (!painting) return nullptr;
    Transform& t = painting->transform();
    // Parented before the jump starts, because the jump's goal of zero is local and so means the
    // anchor itself.
    if (anchor) t.SetParent(&anchor->transform(), true);
    t.SetLocalEulerAngles(Vec3(90, 0, 0));
    StackBox* box = painting->GetComponent<StackBox>();
    if (!box) box = painting->AddComponent<StackBox>();  // anything carried is a painting
    DoLocalJump(t, Vec3(0), kJumpPower, 1, kTakeJumpSeconds).OnComplete(std::move(landed));
    return box;
}

bool PutInFreeSlot(ShelfInteractionArea& area, StackBox& box) {
    Shelf* slot = area.FirstFreeShelf();
    if (!slot) return false;
    // Marked as taken at once and not on landing, since an assistant puts down several paintings
    // in the same frame and the search for shelf groups reads this flag.
    slot->isEmpty = false;
    GameObject& painting = box.gameObject();
    Transform& t = painting.transform();
    Ref<Shelf> slotRef(slot);
    for (const Ref<GameObject>& point : slot->allProducts) {
        if (!point) continue;
        const Transform& p = point->transform();
        t.SetRotation(p.rotation());
        slot->product = &painting;
        t.SetPosition(p.position());
        t.SetParent(p.parent(), true);
        if (MeshRenderer* placeholder = point->GetComponent<MeshRenderer>(); placeholder && placeholder->enabled())
            placeholder->SetEnabled(false);
        // A painting still on its way onto the back would keep jumping towards the carry
        // anchor from its new parent, and with several placement points it ends at the last.
        DoKill(t, false);
        // The painting has already been set to this position, so the jump is a hop on the spot.
        // The slot is held by a Ref because it may be gone when the hop ends.
        DoJump(t, p.position(), kJumpPower, 1, kDropJumpSeconds).OnComplete([slotRef] {
            Shelf* s = slotRef.get();
            if (!s) return;
            if (ShelfParent* group = s->group()) group->ShelfCapacityControll();
            s->UpdateAvailability();
        });
    }
    // Callers must not use the box after a true result; the painting itself stays on as the slot's
    // product.
    Engine::Current()->Destroy(&box);
    return true;
}

}  // namespace easel::game
