#pragma once
// A spot in the shop where the player paints a picture of their own. Standing still on it
// (with the camera following the player) starts a drawing turn: the camera closes in on a
// new blank painting, the player is placed in front of it, the draw canvas replaces the
// joystick and the painter is switched on. OK with more than four pixels ends the turn:
// brush strokes become lines (spray pixels stay as they are), the camera returns, confetti
// plays and a queue of VIP customers is called, one per queue position, if the cash desk's
// payment queue has room (otherwise the area waits on the desk's list). The front VIP walks
// up and haggles; a sale carries the painting away, sends the rest of the queue off and
// reopens the area.
//
// States: open (collider on, zone and sign shown) -> drawing -> waiting for VIPs (collider
// off, the painting standing at drawPlaneParentPos) -> open again at the sale.
#include <vector>

#include "customers/VipSeller.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/data/ContentTemplateRef.h"
#include "player/I_Interactive.h"

namespace easel::game {

class CameraFollow;
class DrawLine;
class CustomerSpawner;
class Cash;
class CustomerAI;

class DrawArea : public I_Interactive, public VipSeller {
public:
    static constexpr float kCameraMoveSeconds = 0.5f;
    static constexpr float kPlayerMoveSeconds = 0.3f;
    static constexpr float kConfettiDelay = 0.5f;
    static constexpr float kAdsDelay = 1.0f;
    static constexpr float kFirstVipDelay = 1.5f;
    static constexpr int kPixelsToFinish = 5;  // OK needs more than four pixels

    Ref<CameraFollow> cameraFollow;          // found before the first frame
    Ref<DrawLine> drawLine;                  // found before the first frame
    Ref<CustomerSpawner> customerSpawner;    // found before the first frame
    Ref<Cash> cash;                          // found before the first frame
    bool isSprayArea = false;                // authored
    Ref<Transform> camZoomPos;               // camera pose while drawing; authored
    Ref<Transform> playerDrawPos;            // where the player stands while drawing; authored
    TemplateRef drawPlaneParentPrefab;       // the blank drawable painting; authored
    Ref<Transform> drawPlaneParentPos;       // where it is placed; authored
    Ref<GameObject> newDrawPlaneParent;      // the drawn painting of the current turn
    TemplateRef linePrefab;                  // a line drawing in its local space; authored
    Ref<GameObject> drawHereText;            // authored
    Ref<GameObject> zoneParticle;            // authored
    Ref<GameObject> confettiOneParticle, confettiTwoParticle;  // authored
    Ref<GameObject> spray;                   // the spray can of a spray area; authored
    Ref<GameObject> privateBrush;            // carries the brush sound of a brush area; authored
    Ref<Transform> customerPos;              // where the buying VIP stands; authored
    std::vector<Ref<GameObject>> customersSpawnPos;  // VIP queue positions, front first; authored
    std::vector<Ref<CustomerAI>> myVipList;  // the VIP queue, front first
    bool drawStart = false;                  // a turn was asked for during this stay
    Ref<GameObject> drawAreArrow;            // the guide's arrow; none by default

    void Start() override;
    void OnInteractionStay() override;
    void OnInteractionExit() override;

    void DrawActive(bool _value);
    // Bound through the OK button: ends the turn when more than four pixels are laid.
    void DrawFinish();
    void PixeltoLine();
    void VipCustomerCreate() override;
    void FirstVipMove() override;
    void VipExitMove() override;
    void DrawAreaActive();
    // The VIP sale as the customers see it (VipSeller).
    Transform* buyerSpot() const override { return customerPos.get(); }
    GameObject* paintingOnOffer() const override { return newDrawPlaneParent.get(); }
    void JoinVipQueue(CustomerAI& vip) override;
    GameObject* SellPainting() override;
    void BuyConfetti();
    void Confetti();
    void CallAds();

private:
    void StartTurn();
    void BeginDrawing();  // the second step of a turn's start, once camera and player are in place
    void EndTurn();
    void FindCustomerParts();

    Quat cameraRotationBeforeTurn_{math::EulerToQuat(Vec3{40, 0, 0})};
};

}  // namespace easel::game
