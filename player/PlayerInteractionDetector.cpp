/*
 * Turns a downward sphere cast into enter, stay and exit calls on interaction areas, once per
 * fixed step. currInteracts is the memory between passes: comparing it with the new hits tells an
 * area just reached from one already occupied or left behind. The two typed areas are derived from
 * that list at the end of a pass, so they are only as fresh as the last pass that ran to
 * completion. The called areas may change the list themselves, through Remove, while a pass is
 * running.
 */
#include "player/PlayerInteractionDetector.h"

#include <algorithm>

#include "platform/data/Fields.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/I_Interactive.h"

namespace easel::game {
namespace {
// The interaction area on `object` whose registered type is `typeName` or derives from it.
I_Interactive* AreaOfType(const GameObject& object, std::string_view typeName) {
    std::vector<I_Interactive*> areas;
    object.GetComponents<I_Interactive>(areas);
    // Climbs from the component's registered type through its bases, so a subclass of the named
    // type matches too; the first match in component order wins.
    for (I_Interactive* a : areas)
        for (const TypeInfo* t = TypeRegistry::Of(*a); t; t = t->base)
            if (t->name == typeName) return a;
    return nullptr;
}

Ref<I_Interactive> LastCarrying(const std::vector<Ref<I_Interactive>>& areas, std::string_view typeName) {
    Ref<I_Interactive> found;
    // There is no early exit, so a later match replaces an earlier one: with two matching areas
    // entered one after the other, the second is returned.
    for (const auto& a : areas)
        if (a)
            if (I_Interactive* t = AreaOfType(a->gameObject(), typeName)) found = t;
    return found;
}
}  // namespace

void PlayerInteractionDetector::FixedUpdate() { DetectionPass(); }

void PlayerInteractionDetector::DetectionPass() {
    PhysicsWorld* physics = PhysicsWorld::Of(*this);
    if (!physics) return;
    const Transform& self = transform();
    // 1.
    std::vector<RaycastHit> hits =
        physics->SphereCastAll(self.position(), sphereCastRadius, -self.up(), kInfiniteDistance, interactionLayer);
    std::vector<Transform*> hitTransforms;
    hitTransforms.reserve(hits.size());
    for (const RaycastHit& h : hits) hitTransforms.push_back(h.transform.get());
    // 2.
    if (hits.empty() && currInteracts.empty()) return;
    // 3. Calls may remove objects only at the end of the frame, so the hit transforms stay
    // valid for the whole pass; areas are re-read through their references all the same.
    for (Transform* t : hitTransforms) {
        I_Interactive* area = t ? t->gameObject().GetComponent<I_Interactive>() : nullptr;
        if (!area) return;
        Ref<I_Interactive> ref(area);
        if (std::find(currInteracts.begin(), currInteracts.end(), ref) == currInteracts.end()) {
            currInteracts.push_back(ref);
            area->OnInteractionEnter();
        }
        if (ref) ref->OnInteractionStay();
    }
    // 4.
    const std::vector<Ref<I_Interactive>> listed = currInteracts;
    // Walks the copy because an exit call may edit currInteracts, and that would upset a loop over
    // the list itself.
    for (const Ref<I_Interactive>& area : listed) {
        I_Interactive* a = area.get();
        // An area removed while listed can no longer be exited; it just leaves the list.
        const bool hit = a && std::find(hitTransforms.begin(), hitTransforms.end(), &a->transform()) != hitTransforms.end();
        if (hit) continue;
        if (a) a->OnInteractionExit();
        // Looked up afresh after the exit call, which may already have taken the entry out; a
        // position remembered from before could by now belong to another area.
        auto it = std::find(currInteracts.begin(), currInteracts.end(), area);
        if (it != currInteracts.end()) currInteracts.erase(it);
    }
    // 5. and 6.
    currStackArea = LastCarrying(currInteracts, "StackArea");
    currShelfInteractionArea = LastCarrying(currInteracts, "ShelfInteractionArea");
}

void PlayerInteractionDetector::OnEnable() { JoinList(*this, listed_); }
void PlayerInteractionDetector::OnDisable() { listed_.Leave(); }

void PlayerInteractionDetector::Remove(I_Interactive* area) {
    // An area that is not listed is ignored, so calling this twice does no harm.
    auto it = std::find(currInteracts.begin(), currInteracts.end(), Ref<I_Interactive>(area));
    if (it != currInteracts.end()) currInteracts.erase(it);
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<PlayerInteractionDetector>("PlayerInteractionDetector");
    Fields<PlayerInteractionDetector>().Field("interactionLayer", &PlayerInteractionDetector::interactionLayer);
});

}  // namespace easel::game
