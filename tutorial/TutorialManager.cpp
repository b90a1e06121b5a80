/*
 * Points a new player at places in the shop with camera moves and arrows, and holds back parts of
 * the scene until their moment. A look method finds its target first, then BeginLook sets its
 * saved flag and chooses how the camera may show it, and ShowCamera acts on that choice. That
 * order matters, because nothing here clears a look's flag once it is set. Looks share showing_,
 * moving_, moveFrom_ and queued_, and followStop tells them whether something holds the camera.
 * Start hides what is not yet revealed and pays out the level money.
 */
#include "tutorial/TutorialManager.h"

#include <cmath>
#include <string>

#include "customers/Cash.h"
#include "customers/CashierInteractionArea.h"
#include "customers/CustomerAI.h"
#include "drawing/ColorPanelController.h"
#include "drawing/DrawArea.h"
#include "drawing/DrawLine.h"
#include "drawing/InformationButton.h"
#include "platform/clients/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TweenShortcuts.h"
#include "platform/data/Fields.h"
#include "platform/data/Instantiate.h"
#include "platform/data/Preferences.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SoundPlayer.h"
#include "player/CameraFollow.h"
#include "player/Player.h"
#include "products/ArtistAreaParent.h"
#include "products/ArtistInteractionArea.h"
#include "products/ShelfInteractionArea.h"
#include "products/ShelfParent.h"
#include "products/StackArea.h"
#include "services/PreferenceKeys.h"
#include "shell/CanvasManager.h"
#include "shell/TutorialDataSO.h"
#include "tutorial/GuideArrow.h"
#include "unlocks/Upgrade.h"

namespace easel::game {

namespace {

// The target's own height is dropped, so (2, 0.3, 5) gives (2, 4, 5) and arrows hang level
// whatever they point at.
Vec3 Above(const Vec3& p) { return Vec3{p.x, TutorialManager::kArrowHeight, p.z}; }

GameObject* Entry0(const std::vector<Ref<GameObject>>& list) { return list.empty() ? nullptr : list.front().get(); }

// A missing root, too few children or a child without the component all come back as null, so
// callers need a single test. The index is checked against the count alone and has to be 0 or
// more.
template <class T>
T* OnChild(GameObject* root, int index) {
    if (!root || index >= root->transform().childCount()) return nullptr;
    Transform* child = root->transform().GetChild(index);
    return child ? child->gameObject().GetComponent<T>() : nullptr;
}

void SetShown(const std::vector<Ref<GameObject>>& list, bool shown) {
    for (const Ref<GameObject>& g : list)
        if (g) g->SetActive(shown);
}

// The panel under the draw-button canvas is preferred; the search of the whole scene is the
// fallback for a level without that canvas or without a panel in it.
ColorPanelController* ColourPanels() {
    const CanvasManager* canvases = CanvasManager::Instance.get();
    GameObject* canvas = canvases ? canvases->drawButtonCanvas.get() : nullptr;
    if (canvas)
        if (auto* c = canvas->GetComponentInChildren<ColorPanelController>(true)) return c;
    return FindObjectOfType<ColorPanelController>(true);
}

}  // namespace

void TutorialManager::Awake() {
    // The first copy keeps Instance. A later one returns before the assignment below, so callers
    // never switch to an object about to be destroyed.
    if (Instance && Instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    Instance = this;
}

void TutorialManager::OnDestroy() {
    // The copy destroyed in Awake passes through here too; without this test it would clear the
    // Instance of the guide that stays.
    if (Instance.get() == this) Instance = nullptr;
}

// The saved flags decide what these calls do: on a fresh game both lists are hidden, and once both
// reveals have happened neither list is touched. With no data asset set, nothing is hidden.
void TutorialManager::Start() {
    drawLine = FindObjectOfType<DrawLine>(true);
    OpenObj(false);
    // Also after a restart between the first drawing and the first pickup (OpenObj does
    // nothing then): the shelves wait for the pickup.
    ShelfObj(false);
    GiveLevelMoney();
    // The draw canvas offers the colours given so far (its panel index is stored).
    ColorControll();
}

CameraFollow* TutorialManager::FindCamera() const { return FindObjectOfType<CameraFollow>(); }

// After a true result the caller has to call ShowCamera, because in the free-camera case
// followStop is already set and it is the end of MoveCamera that releases it. On false, C is left
// as it was.
bool TutorialManager::BeginLook(bool& flag, const char* look, Vec3& C) {
    if (flag) return false;
    // Set before the camera is examined, so a look that finds the camera busy is used up as well.
    flag = true;
    CameraFollow* camera = FindCamera();
    // moving_ is tested before followStop because the guide's own moves set followStop too. The
    // other way round, a look arriving during another one would lose its camera move instead of
    // queueing.
    if (camera && moving_) {
        // Another look holds the camera: this one follows it, seen from where the first began.
        Log::Info(std::string("guide: ") + look + ", after the look on show");
        showing_ = Showing::AfterCurrent;
        // The camera is already on its way, so its present height would skew the point. If the
        // first look took it from y 9 to 6, a second one dividing by 1.5 should end at 9 / 1.5 =
        // 6, not at 6 / 1.5 = 4.
        C = moveFrom_;
    } else if (!camera || camera->followStop) {
        // The drawing turn or the haggle view holds the camera: no move, but the arrow still
        // shows the way.
        Log::Info(std::string("guide: ") + look + " without the camera, which is busy");
        showing_ = Showing::NoMove;
        // The zero vector for a missing camera does no harm, since ShowCamera discards the point
        // in this mode.
        C = camera ? camera->transform().position() : Vec3{0};
    } else {
        Log::Info(std::string("guide: ") + look);
        camera->followStop = true;
        showing_ = Showing::Now;
        C = camera->transform().position();
    }
    return true;
}

// Relies on the showing_ left by the latest BeginLook, so no other look may begin between the two
// calls.
void TutorialManager::ShowCamera(const Vec3& to) {
    CameraFollow* camera = FindCamera();
    if (!camera) return;
    switch (showing_) {
        case Showing::Now: MoveCamera(*camera, to); break;
        case Showing::AfterCurrent: queued_.push_back(to); break;
        case Showing::NoMove: break;
    }
}

// Expects followStop to be set already. The move takes 0.5 s and the hold another 0.5 s, so one
// look with one more queued behind it keeps the camera for 2 s. The callbacks hold Refs, because
// the camera or the guide may be gone by the time they run.
void TutorialManager::MoveCamera(CameraFollow& camera, const Vec3& to) {
    Ref<CameraFollow> cam(&camera);
    Ref<TutorialManager> self(this);
    moving_ = true;
    moveFrom_ = camera.transform().position();
    DoMove(camera.transform(), to, kMoveSeconds).OnComplete([self, cam, to] {
        if (!cam) return;
        // The hold: a scale tween to the scale it has.
        Transform& held = cam->transform();
        DoScale(held, held.localScale(), kHoldSeconds).OnComplete([self, cam, to] {
            if (!cam) return;
            // Another view (the haggle) took the camera meanwhile: it lets go of it itself, and
            // the looks waiting for this one are not shown.
            const Vec3 at = cam->transform().position();
            // GroundDistance leaves out height, so y is compared separately; a view that had
            // merely raised the camera would otherwise still count as this look's.
            const bool ours = math::GroundDistance(at, to) <= 0.01f && std::abs(at.y - to.y) <= 0.01f;
            if (self) self->moving_ = false;
            if (!ours) {
                if (self) self->queued_.clear();
                return;
            }
            if (self && !self->queued_.empty()) {
                const Vec3 next = self->queued_.front();
                // MoveCamera overwrites moveFrom_ with the camera's present place, which is the
                // last look's point. Putting the old value back keeps looks that queue up later
                // reckoned from where the first one began.
                const Vec3 from = self->moveFrom_;
                self->queued_.erase(self->queued_.begin());
                self->MoveCamera(*cam, next);
                self->moveFrom_ = from;
                return;
            }
            // Reached when the queue is empty, and also when the guide itself is gone, so the
            // camera does not stay held after the guide is destroyed.
            cam->followStop = false;
        });
    });
}

// The chime comes before the prefab test, so a look without an arrow is still heard. The result
// may be null, and callers store it as it is.
GameObject* TutorialManager::MakeArrow(const Vec3& at, GameObject* owner) {
    PlaySound("guideLook");
    if (!arrowPrefab) return nullptr;
    GameObject* arrow = Instantiate(*arrowPrefab, Above(at), Quat(1, 0, 0, 0));
    if (!arrow) return nullptr;
    if (auto* mark = arrow->GetComponent<GuideArrow>()) mark->owner = owner;
    return arrow;
}

// --- looks ---

void TutorialManager::DrawAreaLook() {
    TutorialDataSO* flags = tutorialDataSO.get();
    DrawArea* area = FindObjectOfType<DrawArea>();
    if (!flags || !area) return;
    Vec3 C{0};
    if (!BeginLook(flags->DrawAreaLook, "DrawAreaLook", C)) return;
    const Vec3 P = area->transform().position();
    // With the camera at height 9 and the area at (4, 0, 10) the point is (4, 6, 3): two thirds of
    // the height and 7 units back along z.
    ShowCamera(Vec3{P.x, C.y / 1.5f, P.z - 7});
    // The old arrow goes before the field is overwritten, because afterwards nothing here could
    // reach it to remove it.
    if (area->drawAreArrow) Destroy(area->drawAreArrow.get());
    area->drawAreArrow = MakeArrow(P, &area->gameObject());
}

void TutorialManager::SprayAreaLook() {
    TutorialDataSO* flags = tutorialDataSO.get();
    // The draw area below the root of Objlist[0] (the lock's marking and price come first).
    GameObject* root = Entry0(Objlist);
    // Searching below entry 0, not the whole scene, keeps this look off the draw area that is
    // already open. An entry 0 without a DrawArea leaves the flag unset.
    DrawArea* area = root ? root->GetComponentInChildren<DrawArea>(true) : nullptr;
    if (!flags || !area) return;
    Vec3 C{0};
    if (!BeginLook(flags->SprayAreaLook, "SprayAreaLook", C)) return;
    const Vec3 P = area->transform().position();
    ShowCamera(Vec3{P.x, C.y / 1.5f, P.z - 7});
    if (area->drawAreArrow) Destroy(area->drawAreArrow.get());
    area->drawAreArrow = MakeArrow(P, &area->gameObject());
}

// The pile is reached through the artist area's own reference, so a level whose entry 0 is no
// artist area returns before the flag is touched.
void TutorialManager::TakeLook() {
    TutorialDataSO* flags = tutorialDataSO.get();
    GameObject* root = Entry0(Objlist);
    const ArtistAreaParent* artistArea = root ? root->GetComponent<ArtistAreaParent>() : nullptr;
    StackArea* pile = artistArea ? artistArea->artist_stackArea.get() : nullptr;
    if (!flags || !pile) return;
    Vec3 C{0};
    if (!BeginLook(flags->TakeLook, "TakeLook", C)) return;
    const Vec3 P = pile->transform().position();
    ShowCamera(Vec3{P.x, C.y / 1.5f, P.z - 8});
    if (pile->stackAreaArrow) Destroy(pile->stackAreaArrow.get());
    pile->stackAreaArrow = MakeArrow(P, &pile->gameObject());
}

void TutorialManager::ShelfAreaLook() {
    TutorialDataSO* flags = tutorialDataSO.get();
    GameObject* group = Entry0(shelfList);
    ShelfInteractionArea* area = OnChild<ShelfInteractionArea>(group, 0);
    if (!flags || !area) return;
    Vec3 C{0};
    if (!BeginLook(flags->ShelfAreaLook, "ShelfAreaLook", C)) return;
    // The camera frames the whole group from its unchanged height, while the arrow below goes over
    // child 0, where the player has to stand. A non-null area also proves that group is not null.
    const Vec3 P = group->transform().position();
    ShowCamera(Vec3{P.x, C.y, P.z - 10});
    if (area->shelfAreaArrow) Destroy(area->shelfAreaArrow.get());
    area->shelfAreaArrow = MakeArrow(area->transform().position(), &area->gameObject());
}

void TutorialManager::CashLook() {
    TutorialDataSO* flags = tutorialDataSO.get();
    // Asked by every customer waiting at an unserved desk, every frame: once seen, nothing to find.
    if (!flags || flags->CashLook) return;
    Cash* cash = FindObjectOfType<Cash>();
    if (!cash) return;
    // Not while the player paints: the desk can wait for the end of the turn.
    if (drawLine && drawLine->drawSystemActive) return;
    Vec3 C{0};
    if (!BeginLook(flags->CashLook, "CashLook", C)) return;
    const Vec3 P = cash->transform().position();
    ShowCamera(Vec3{P.x, kCashLookY, P.z - 7});
    // A desk without a serving place gets the arrow over itself. The camera height is a constant
    // here, so C is not used.
    const auto* serve = cash->gameObject().GetComponentInChildren<CashierInteractionArea>();
    if (cash->cashAreaArrow) Destroy(cash->cashAreaArrow.get());
    cash->cashAreaArrow = MakeArrow(serve ? serve->transform().position() : P, &cash->gameObject());
}

// With no flag this can run many times. The camera is tested after the delay, when the move would
// start, and a held camera drops the request: of two calls 0.2 s apart, the second finds
// followStop set by the first and does nothing. It sets followStop and showing_ itself because it
// skips BeginLook.
void TutorialManager::CashLookCustomerFull() {
    Ref<TutorialManager> self(this);
    InvokeAfter(kCustomerFullDelay, [self] {
        if (!self) return;
        CameraFollow* camera = self->FindCamera();
        const Cash* cash = FindObjectOfType<Cash>();
        if (!camera || !cash || camera->followStop) return;
        camera->followStop = true;
        self->showing_ = Showing::Now;
        const Vec3 P = cash->transform().position();
        self->MoveCamera(*camera, Vec3{P.x, kCashLookY, P.z - 7});
    });
}

void TutorialManager::ArtistAreaLook() {
    TutorialDataSO* flags = tutorialDataSO.get();
    GameObject* root = Entry0(Objlist);
    ArtistInteractionArea* area = OnChild<ArtistInteractionArea>(root, 2);
    // Not at an area that is still hidden (money that came before the first drawing).
    if (!flags || !area || !root->activeInHierarchy()) return;
    Vec3 C{0};
    if (!BeginLook(flags->ArtistAreaLook, "ArtistAreaLook", C)) return;
    const Vec3 P = root->transform().position();
    ShowCamera(Vec3{P.x, C.y, P.z - 10});
    if (area->artistAreaArrow) Destroy(area->artistAreaArrow.get());
    area->artistAreaArrow = MakeArrow(area->transform().position(), &area->gameObject());
}

void TutorialManager::WalletIncreased(int wallet) {
    const TutorialDataSO* flags = tutorialDataSO.get();
    if (!flags || flags->ArtistAreaLook) return;
    GameObject* root = Entry0(Objlist);
    const ArtistAreaParent* area = root ? root->GetComponent<ArtistAreaParent>() : nullptr;
    // The price itself is enough: at a price of 50 a wallet of 50 brings the look and 49 does not.
    if (!area || area->OpeningMoney() > wallet) return;
    ArtistAreaLook();
}

void TutorialManager::VipCustomerAreaLook(CustomerAI& customer) {
    TutorialDataSO* flags = tutorialDataSO.get();
    GameObject* ring = customer.offerzoneParticle.get();
    // The flag is tested here as well as in BeginLook, or the branch for a player already near
    // would log again on later calls.
    if (!flags || !ring || flags->VipCustomerLook) return;
    const Vec3 P = ring->transform().position();
    // The player is already there.
    if (const Player* player = Player::Instance.get();
        player && math::GroundDistance(player->transform().position(), P) < kVipNearDistance) {
        // Counts as seen although nothing was shown, so a later customer does not bring the look
        // either.
        flags->VipCustomerLook = true;
        Log::Info("guide: VipCustomerAreaLook not needed, the player is there");
        return;
    }
    Vec3 C{0};
    if (!BeginLook(flags->VipCustomerLook, "VipCustomerAreaLook", C)) return;
    ShowCamera(Vec3{P.x, C.y, P.z - 10});
    if (customer.vipAreaArrow) Destroy(customer.vipAreaArrow.get());
    customer.vipAreaArrow = MakeArrow(P, &customer.gameObject());
}

void TutorialManager::UpgradeLook() {
    TutorialDataSO* flags = tutorialDataSO.get();
    Upgrade* stand = FindObjectOfType<Upgrade>(true);
    if (!flags || !stand) return;
    Vec3 C{0};
    if (!BeginLook(flags->UpgradeLook, "UpgradeLook", C)) return;
    // No arrow: the stand itself appears, whether or not the camera is free.
    stand->UpgradeAreaCreate();
    // Played directly because the chime otherwise comes from MakeArrow, which this look does not
    // call.
    PlaySound("guideLook");
    const Vec3 P = stand->transform().position();
    ShowCamera(Vec3{P.x, C.y / 1.5f, P.z - 7});
}

// --- reveals ---

void TutorialManager::OpenObj(bool value) {
    TutorialDataSO* flags = tutorialDataSO.get();
    if (!flags || flags->ObjsisActive) return;
    // Hiding leaves the flag unset, so the lists are hidden again at each start until the first
    // reveal. ShelfObj then checks its own flag and leaves shelves alone that were revealed
    // earlier.
    if (!value) {
        SetShown(Objlist, false);
        ShelfObj(false);
        return;
    }
    SetShown(Objlist, true);
    flags->ObjsisActive = true;
    Log::Info("guide: the artist areas appear");
}

void TutorialManager::ShelfObj(bool isActive) {
    TutorialDataSO* flags = tutorialDataSO.get();
    if (!flags || flags->shelfsisActive) return;
    if (!isActive) {
        SetShown(shelfList, false);
        return;
    }
    SetShown(shelfList, true);
    flags->shelfsisActive = true;
    Log::Info("guide: the shelves appear");
    // Comes last so that the arrow lands on shelves that are already visible.
    ShelfAreaLook();
}

// --- level money ---

void TutorialManager::GiveLevelMoney() {
    TutorialDataSO* flags = tutorialDataSO.get();
    const int level = Services::preferences().GetInt(prefkeys::kLevel);
    // Level 2 picks level2Money and level 3 picks level3Money. Other levels, or a missing data
    // asset, give null, which hides the piles below.
    bool* given = !flags ? nullptr : level == 2 ? &flags->level2Money : level == 3 ? &flags->level3Money : nullptr;
    if (!given || *given) {
        // Given before (or not this level's): authored piles never pay twice.
        SetShown(Moneys, false);
        return;
    }
    *given = true;
    SetShown(Moneys, true);
    Log::Info("guide: level " + std::to_string(level) + "'s starting money");
    Ref<TutorialManager> self(this);
    // The Ref lets the delayed call do nothing if the level is left within the half second.
    InvokeAfter(kMoneyParticleDelay, [self] {
        if (self) self->PlayMoneyParticle();
    });
}

void TutorialManager::PlayMoneyParticle() {
    if (ParticleEffect* p = moneyParticle.get()) {
        p->gameObject().SetActive(true);
        p->Play();
    }
}

// --- colours ---

void TutorialManager::ColorControll() {
    const TutorialDataSO* flags = tutorialDataSO.get();
    if (!flags || !(flags->red || flags->blue)) return;
    if (ColorPanelController* panels = ColourPanels()) panels->StartColorControll();
}

// The first call raises the counter from 0 to 1, gives red and resets it; the second does the same
// with blue. A third stores 1 and returns because both are owned, and later calls just count on.
void TutorialManager::NewColorOpen() {
    Preferences& prefs = Services::preferences();
    // 1.
    if (!prefs.HasKey(prefkeys::kDrawAreaAmount)) prefs.SetInt(prefkeys::kDrawAreaAmount, 0);
    const int a = prefs.GetInt(prefkeys::kDrawAreaAmount);
    drawAreaAmount = a + 1;
    prefs.SetInt(prefkeys::kDrawAreaAmount, drawAreaAmount);
    // 2. and 3.
    TutorialDataSO* flags = tutorialDataSO.get();
    if (drawAreaAmount != 1 || !flags || (flags->red && flags->blue)) return;
    // 4. and 5.
    infocanvasActive = true;
    Color colour;
    if (!flags->red) {
        flags->red = true;
        colour = Color{1, 0, 0, 1};
    } else {
        flags->blue = true;
        colour = Color{0, 0, 1, 1};
    }
    // 6.
    if (ColorPanelController* panels = ColourPanels()) panels->ColorPanelChange();
    if (CanvasManager* canvases = CanvasManager::Instance.get()) {
        // The joystick canvas is switched off while the announcement is up; this method does not
        // switch it back on.
        if (canvases->joystickCanvas) canvases->joystickCanvas->SetActive(false);
        if (GameObject* info = canvases->informationCanvas.get()) {
            info->SetActive(true);
            InformationButton* button = info->GetComponentInChildren<InformationButton>(true);
            if (button) button->InformationColorChange(colour);
        }
    }
    PlaySound("guideLook");
    Log::Info(std::string("guide: a new colour, ") + (colour.b > 0.5f ? "blue" : "red"));
    // 7.
    drawAreaAmount = 0;
    // Without this reset the next call would count to 2, fail the test for 1 above, and blue would
    // not be given.
    prefs.SetInt(prefkeys::kDrawAreaAmount, 0);
}

static TypeRegistrar reg([] {
    using T = TutorialManager;
    TypeRegistry::Register<T>("TutorialManager");
    Fields<T>()
        .Field("tutorialDataSO", &T::tutorialDataSO)
        .Field("Objlist", &T::Objlist)
        .Field("arrowPrefab", &T::arrowPrefab)
        .Field("shelfList", &T::shelfList)
        .Field("Moneys", &T::Moneys)
        .Field("moneyParticle", &T::moneyParticle);
    // Operations are found by these strings, so a renamed method keeps working but a renamed
    // string breaks whatever data names it.
    TypeRegistry::Operation<T>("ShelfObj", &T::ShelfObj);
    TypeRegistry::Operation<T>("OpenObj", &T::OpenObj);
    TypeRegistry::Operation<T>("NewColorOpen", &T::NewColorOpen);
    TypeRegistry::Operation<T>("ColorControll", &T::ColorControll);
    TypeRegistry::Operation<T>("DrawAreaLook", &T::DrawAreaLook);
    TypeRegistry::Operation<T>("UpgradeLook", &T::UpgradeLook);
});

}  // namespace easel::game
