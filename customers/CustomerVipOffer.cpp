// The VIP rows of the customer's machine: walking up to a drawn painting, the heart and the
// offer zone, and the haggle that ends in a sale or an angry exit.
#include "customers/CustomerAI.h"

#include <string>

#include "customers/CustomerEmojiManager.h"
#include "customers/CustomerSpawner.h"
#include "customers/OfferCanvas.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TweenManager.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldText.h"
#include "player/CameraFollow.h"
#include "player/Player.h"
#include "products/StackBox.h"
#include "shell/CanvasManager.h"
#include "tutorial/TutorialManager.h"

namespace easel::game {

namespace {

// Finds the haggle panel afresh on each call and returns null if any link is absent, so callers
// test the result. Both endings of the haggle hide the canvas before they reset the panel, so the
// lookup has to reach inactive objects as well.
OfferCanvas* Panel() {
    CanvasManager* canvases = CanvasManager::Instance.get();
    GameObject* canvas = canvases ? canvases->offerCanvas.get() : nullptr;
    return canvas ? canvas->GetComponentInChildren<OfferCanvas>(true) : nullptr;
}

// The stick is recentred before its canvas returns, so that it does not reappear still pushed to
// one side.
void ShowJoystickAgain() {
    Engine::Current()->input().RecentreJoystick();
    if (CanvasManager* canvases = CanvasManager::Instance.get())
        if (canvases->joystickCanvas) canvases->joystickCanvas->SetActive(true);
}

void PlayerObstacle(bool on) {
    if (Player* player = Player::Instance.get())
        if (player->playerNavmeshObstacle) player->playerNavmeshObstacle->SetEnabled(on);
}

}  // namespace

// For a worth of 25, low is 12 and high is 37 (37.5 cut to a whole number), so the offer lies
// between 12 and 36. A worth of 1 gives the range 0 to 1, whose only value is 0; the last line
// lifts that to 1 so that a VIP never offers nothing.
int CustomerAI::FirstOffer(int worth, Random& random) {
    const int low = worth / 2;
    const int high = static_cast<int>(static_cast<float>(worth) * 1.5f);
    const int offer = random.Range(low, high);
    return offer == 0 ? 1 : offer;
}

void CustomerAI::VipBuyState() {
    VipSeller* area = myTargetDrawArea.get();
    Transform* marker = area ? area->buyerSpot() : nullptr;
    if (!marker) return;
    const float d = WalkTo(marker->position());
    if (d >= kVipArrive) {
        // The timer starts again from zero while the VIP is out of reach, so walking time never
        // counts towards the 0.5 s it must stand at the marker.
        interactionStayTime = 0;
        return;
    }
    Stand();
    transform().SetEulerAngles(marker->localEulerAngles());
    if (interactionStayTime <= kVipOfferStay || isGiveOffer) return;
    // Set before the heart starts, because this state is run again on later frames and would
    // otherwise start VipLove each time. GiveOffer also relies on the flag and names no price
    // without it.
    isGiveOffer = true;
    GameObject* offered = area->paintingOnOffer();
    const StackBox* painting = offered ? offered->GetComponent<StackBox>() : nullptr;
    // The worth is copied here, so later steps do not need the painting to work out the first
    // offer. An object without a StackBox counts as worth 0.
    canvas_Money = painting ? painting->canvasMoneyValue : 0;
    // With an emoji manager the zone opens 1.25 s later, at the end of VipLove; without one it
    // opens at once, as nothing else in this state would open it.
    if (customerEmojiManager) StartRoutine(customerEmojiManager->VipLove(*this));
    else OfferActivated();
}

void CustomerAI::OfferActivated() {
    if (playerOfferArea) playerOfferArea->SetActive(true);
    if (offerzoneParticle) offerzoneParticle->SetActive(true);
    if (TutorialManager* guide = TutorialManager::Instance.get()) guide->VipCustomerAreaLook(*this);
}

void CustomerAI::GiveOffer() {
    if (playerOfferArea) playerOfferArea->SetActive(false);
    if (offerzoneParticle) offerzoneParticle->SetActive(false);
    if (cameraFollow) {
        // Saved before OfferPos moves the camera; both endings of the haggle hand this position
        // back to it.
        start_vip_CamPos = cameraFollow->transform().position();
        const Vec3 p = transform().position();
        // The view is 8 high, one unit from the VIP towards x = 0 and ten units further out from z
        // = 0. A VIP at x 3, z -4 is seen from (2, 8, -14).
        const Vec3 view{p.x < 0 ? p.x + 1 : p.x - 1, 8, p.z < 0 ? p.z - 10 : p.z + 10};
        cameraFollow->OfferPos(true, view);
    }
    if (!isGiveOffer) return;
    offerMoney = FirstOffer(canvas_Money, Engine::Current()->random());
    Log::Info("VIP offer " + std::to_string(offerMoney));
    if (offerText) offerText->text = std::to_string(offerMoney);
    if (offerVipCanvas) offerVipCanvas->SetActive(true);
}

void CustomerAI::NewGiveOffer() {
    Ref<CustomerAI> self(this);
    // Counts offerMoney up to the raised price, with the label following each step: 25 goes to 30,
    // and 27 to 32, as the 5.4 is cut to 5. The callbacks hold a Ref because the VIP may be
    // removed while the count is running.
    Engine::Current()->tweens().To(
        this, std::function<int()>([self] { return self ? self->offerMoney : 0; }),
        std::function<void(int)>([self](int v) {
            if (!self) return;
            self->offerMoney = v;
            if (self->offerText) self->offerText->text = std::to_string(v);
        }),
        RaisedOffer(offerMoney), kAskSeconds);
    // Each ask fills an equal share of the bar: a half for two asks, a third for three. An
    // offerNumber of zero or less is taken as 1, which avoids a division by zero and fills the bar
    // at the first ask.
    const float share = 1.0f / static_cast<float>(offerNumber > 0 ? offerNumber : 1);
    Log::Info("VIP patience " + std::to_string(share));
    if (OfferCanvas* panel = Panel()) panel->AngryBarValueChange(share);
}

void CustomerAI::VIPBuy() {
    if (CanvasManager* canvases = CanvasManager::Instance.get())
        if (canvases->offerCanvas) canvases->offerCanvas->SetActive(false);
    ShowJoystickAgain();
    if (cameraFollow) cameraFollow->OfferPos(false, start_vip_CamPos);
    if (offerVipCanvas) offerVipCanvas->SetActive(false);

    VipSeller* area = myTargetDrawArea.get();
    GameObject* painting = area ? area->SellPainting() : nullptr;
    if (painting && stackParent) {
        Transform& t = painting->transform();
        // Parented first, since the scale, rotation and position that follow are relative to the
        // carry anchor.
        t.SetParent(&stackParent->transform(), true);
        t.SetLocalScale(Vec3{0.6f});
        if (t.childCount() > 0) {
            // The renderers to switch on sit on the first two children of the painting's first
            // child; the bounds checks let a painting with fewer parts through.
            Transform& look = *t.GetChild(0);
            for (int i = 0; i < 2 && i < look.childCount(); ++i)
                if (auto* r = look.GetChild(i)->gameObject().GetComponent<MeshRenderer>()) r->SetEnabled(true);
        }
        t.SetLocalEulerAngles(Vec3{90, 0, 0});
        t.SetLocalPosition(Vec3{0});
    }
    if (OfferCanvas* panel = Panel()) panel->ResetOfferCanvas();
    customerAIInteractionState = CustomerAIInteractionState::Carrying;
    if (customerEmojiManager) StartRoutine(customerEmojiManager->VipHappy());
    SetState(CustomerState::Pay);
    if (customerSpawner) customerSpawner->payCustomerAI.emplace_back(this);
    // The time stood at the painting must not count towards kPayStay, or the VIP would pay too
    // early at the desk.
    interactionStayTime = 0;
    PlayerObstacle(false);
    if (area) area->VipExitMove();
}

Routine CustomerAI::VipNotBuy() {
    Ref<CustomerAI> self(this);
    if (offerVipCanvas) offerVipCanvas->SetActive(false);
    if (customerEmojiManager) StartRoutine(customerEmojiManager->VipAngry());
    co_await WaitSeconds{kAngryLeaveSeconds};
    if (CanvasManager* canvases = CanvasManager::Instance.get())
        if (canvases->offerCanvas) canvases->offerCanvas->SetActive(false);
    if (OfferCanvas* panel = Panel()) panel->ResetOfferCanvas();
    ShowJoystickAgain();
    // The canvas, panel and joystick are restored before this test, so the player gets the
    // controls back even if the VIP was removed during the wait. The steps below need the VIP
    // itself.
    if (!self) co_return;
    if (self->cameraFollow) self->cameraFollow->OfferPos(false, self->start_vip_CamPos);
    self->SetState(CustomerState::Exit);
    PlayerObstacle(false);
    if (VipSeller* area = self->myTargetDrawArea.get()) area->FirstVipMove();
}

}  // namespace easel::game
