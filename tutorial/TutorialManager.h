#pragma once
// The first-time guide: one-shot looks that move the camera to a place of interest for a
// moment and, for most, drop a bobbing arrow over it; staged reveals of the shop on a fresh
// game (the artist areas after the first drawing, the shelves after the first painting is
// picked up); the starting money of levels 2 and 3; and the announcement of a newly given
// paint colour. Every look and reveal is recorded in a flag of the tutorial data asset, which
// is saved with the player's data, so nothing repeats after a restart or on another level.
// The guide polls nothing: the shop calls it at its moments (the entry points below).
//
// A look: if its flag is set, nothing. Otherwise its target is looked up; a level without
// that target leaves the flag unset (a later level that has it still shows the look). With
// a target, the flag is set and the arrow (a copy of arrowPrefab, its root at height 4 over
// the place the player is to step on, its tip hanging lower) is stored in the field of the object that removes it when the
// player arrives; a chime plays. The camera moves to the look's point in 0.5 s, holds 0.5 s
// and follows the player again. A look that comes while another look holds the camera is
// shown right after it (the pile look holds the camera just as a player standing on the pile
// takes the first painting, which brings the shelf look). A look that finds the camera held
// by the drawing turn or the haggle view has no camera move, for good, but keeps its arrow.
//
// Camera points, with P the object looked at and C the camera's position at the start:
//   DrawAreaLook (the open draw area), SprayAreaLook (the draw area of Objlist[0]),
//   UpgradeLook (the stand)                    (P.x, C.y / 1.5, P.z - 7)
//   CashLook, CashLookCustomerFull (the desk)  (P.x, 6.6666665, P.z - 7)
//   TakeLook (the pile of Objlist[0]'s area)   (P.x, C.y / 1.5, P.z - 8)
//   ShelfAreaLook (shelfList[0]), ArtistAreaLook (Objlist[0]),
//   VipCustomerAreaLook (the offer ring)       (P.x, C.y, P.z - 10)
// The arrow stands over the interaction area that removes it: the draw area, the desk's
// serving place, the pile, the shelf group's and the artist area's interaction areas, the
// offer ring. UpgradeLook makes no arrow; it reveals the stand just before the camera move.
//
// This header is open to every game folder (it includes nothing above the shell); callers go
// through Instance, which reads as none in a level without the guide.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"
#include "platform/data/ContentTemplateRef.h"

namespace easel {
class ParticleEffect;
}

namespace easel::game {

class TutorialDataSO;
class ShelfParent;
class CustomerAI;
class DrawLine;
class CameraFollow;

class TutorialManager : public Behaviour {
public:
    static constexpr float kMoveSeconds = 0.5f;       // camera to the look's point
    static constexpr float kHoldSeconds = 0.5f;       // camera held there
    static constexpr float kArrowHeight = 4.0f;       // world y of a new arrow
    static constexpr float kCashLookY = 6.6666665f;   // camera height of the desk looks
    static constexpr float kVipNearDistance = 3.0f;   // a player nearer the offer zone needs no look
    static constexpr float kCustomerFullDelay = 0.5f; // seconds before the full-desk look
    static constexpr float kMoneyParticleDelay = 0.5f;

    // The singleton; a second copy removes its own scene object.
    static inline Ref<TutorialManager> Instance;

    // The persisted flags; authored reference.
    Ref<TutorialDataSO> tutorialDataSO;
    // The scene's drawing behaviour, found before the first frame.
    Ref<DrawLine> drawLine;
    // Every shelf group unlocked so far; appended by the group when it unlocks.
    std::vector<Ref<ShelfParent>> shelfParentlist;
    // Hidden until the first drawing is finished; entry 0 is where the artist and spray looks
    // point (an artist area root whose child 2 is its interaction area, or in level 2 a
    // draw-area root with its DrawArea below it). Authored.
    std::vector<Ref<GameObject>> Objlist;
    // Last value written to "DrawAreaAmount".
    int drawAreaAmount = 0;
    // A new colour was announced; read and cleared by the draw-area unlock.
    bool infocanvasActive = false;
    // The pointing arrow; authored.
    TemplateRef arrowPrefab;
    // Hidden until the first painting is picked up; entry 0 is the shelf group the shelf look
    // points at (its child 0 carries the ShelfInteractionArea). Authored.
    std::vector<Ref<GameObject>> shelfList;
    // Coin piles shown once at the start of levels 2 and 3 (their starting money); authored.
    std::vector<Ref<GameObject>> Moneys;
    // Played just after the money appears; authored.
    Ref<ParticleEffect> moneyParticle;

    // --- the looks (see the header comment) ---
    void DrawAreaLook();
    void SprayAreaLook();
    void TakeLook();
    void ShelfAreaLook();
    void CashLook();
    void ArtistAreaLook();
    void VipCustomerAreaLook(CustomerAI& customer);
    void UpgradeLook();
    // The draw area found the desk's paying queue full: after 0.5 s, unless the camera is held,
    // the camera shows the desk (no flag, no arrow).
    void CashLookCustomerFull();
    // The wallet grew to `wallet`: the artist look once entry 0 of Objlist is affordable.
    void WalletIncreased(int wallet);

    // --- reveals ---
    // false: hide Objlist and the shelves (before the first frame); true: show Objlist (the
    // first drawing is finished) and set ObjsisActive. Nothing once ObjsisActive is set.
    void OpenObj(bool value);
    // false: hide shelfList; true (a painting was picked up): show it, set shelfsisActive and
    // run the shelf look. Nothing once shelfsisActive is set.
    void ShelfObj(bool isActive);

    // --- colours (bound to authored events) ---
    // Shows the colour panel that "ColorListNumber" names once red or blue is owned.
    void ColorControll();
    // Counts calls in "DrawAreaAmount"; the call that finds it at 0 gives red, or blue when red
    // is owned, announces it on the information canvas and sets the counter back to 0. With
    // both owned the counter stays at 1 and later calls change nothing.
    void NewColorOpen();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    CameraFollow* FindCamera() const;
    // The common frame of a look: false when its flag was set already; otherwise sets it,
    // decides how the camera will show it and gives the camera position C its point is
    // reckoned from.
    bool BeginLook(bool& flag, const char* look, Vec3& C);
    // Shows the look's point as BeginLook decided: now, after the look on show, or not at all.
    void ShowCamera(const Vec3& to);
    void MoveCamera(CameraFollow& camera, const Vec3& to);
    // A copy of the arrow over `at`, removed with `owner` if the owner goes first.
    GameObject* MakeArrow(const Vec3& at, GameObject* owner);
    void GiveLevelMoney();
    void PlayMoneyParticle();

    enum class Showing { Now, AfterCurrent, NoMove };
    Showing showing_ = Showing::Now;
    bool moving_ = false;        // one of the guide's camera moves (with its hold) is on
    Vec3 moveFrom_{0};           // where the camera was when that move began
    std::vector<Vec3> queued_;   // points of looks waiting for it, in order
};

}  // namespace easel::game
