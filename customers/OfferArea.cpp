/*
 * Starts the haggle when the player enters the zone: it checks who entered and which customer owns
 * the zone, swaps the canvases, places the player, and only then hands over to that customer's
 * GiveOffer.
 */
#include "customers/OfferArea.h"

#include "customers/CustomerAI.h"
#include "customers/OfferCanvas.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "player/Player.h"
#include "shell/CanvasManager.h"

namespace easel::game {

static TypeRegistrar reg([] { TypeRegistry::Register<OfferArea, Behaviour>("OfferArea"); });

void OfferArea::OnTriggerEnter(Collider& other) {
    GameObject& body = other.gameObject();
    Log::Info(body.name);
    Player* player = Player::Instance.get();
    if (!player || !body.GetComponentInParent<Player>()) return;
    // The customer is looked up on the root object, so a zone parented elsewhere does nothing.
    CustomerAI* vip = transform().root()->gameObject().GetComponent<CustomerAI>();
    if (!vip) return;

    CanvasManager* canvases = CanvasManager::Instance.get();
    OfferCanvas* panel = nullptr;
    if (canvases) {
        if (canvases->joystickCanvas) canvases->joystickCanvas->SetActive(false);
        if (canvases->offerCanvas) {
            canvases->offerCanvas->SetActive(true);
            panel = canvases->offerCanvas->GetComponentInChildren<OfferCanvas>(true);
        }
    }
    if (player->playerNavmeshObstacle) player->playerNavmeshObstacle->SetEnabled(true);
    if (vip->vipAreaArrow) {
        Destroy(vip->vipAreaArrow.get());
        vip->vipAreaArrow.reset();
    }
    Vec3 at = transform().position();
    // Keeping the player's own height means the zone's height neither lifts nor sinks them.
    at.y = player->transform().position().y;
    player->transform().SetPosition(at);
    Vec3 look = vip->transform().position();
    look.y = at.y;
    // With the two points practically on top of each other there is no direction to face, so the
    // turn is skipped.
    if (math::GroundDistance(look, at) > 1e-3f) player->transform().LookAt(look);
    if (panel) panel->customerAI = vip;
    vip->GiveOffer();
}

}  // namespace easel::game
