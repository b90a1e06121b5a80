/*
 * Plays a round of painting and selling as a state machine: Update advances the clocks, lets a
 * pending tap finish, then calls the handler of the current step. Handlers steer the stick or feed
 * the pointer, and move on through SetStep, which clears the step's counters. Inside a step phase_
 * orders the stages, and setting frame_ to 0 restarts the phase clock on the next Update. The
 * area, VIP and agreed price found in one step are what later steps work from. Failing leads to
 * the same Done step as success.
 */
#include "drawing/DrawingBot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "customers/Cash.h"
#include "customers/CashierInteractionArea.h"
#include "customers/CoinParent.h"
#include "customers/CustomerAI.h"
#include "customers/OfferCanvas.h"
#include "drawing/DrawArea.h"
#include "drawing/DrawColor.h"
#include "drawing/DrawLine.h"
#include "drawing/DrawOK.h"
#include "platform/clients/LocalAdvertisingClient.h"
#include "platform/clients/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIRect.h"
#include "player/JoystickSteering.h"
#include "player/Player.h"
#include "products/StackBox.h"
#include "shell/CanvasManager.h"

namespace easel::game {

static TypeRegistrar reg([] { TypeRegistry::Register<DrawingBot, Behaviour>("DrawingBot"); });

namespace {

Input& In() { return Engine::Current()->input(); }

// The finger is fed between frames, as the window does: a press fed in the middle of a frame
// would lose its edge before the interface looks at it.
void PointerDown(Vec2 at) {
    Engine::Current()->CallDeferred([at] { In().FeedPointerDown(at); });
}
void PointerMove(Vec2 at) {
    Engine::Current()->CallDeferred([at] { In().FeedPointerMove(at); });
}
void PointerUp() {
    // Releases wherever the pointer is when the deferred call runs, so lifting the finger adds no
    // movement of its own.
    Engine::Current()->CallDeferred([] { In().FeedPointerUp(In().pointerPosition()); });
}

Vec2 ScreenOf(const Vec3& world) {
    Camera* cam = Camera::main();
    if (!cam) return Vec2{0};
    const Vec3 s = cam->WorldToScreenPoint(world);
    return Vec2{s.x, s.y};
}

// Points of the picture, in the painting's plane around its centre (world units): a sun in
// black, then a rainbow of waves under it.
Vec3 SunPoint(const Vec3& c, float t) {
    // One full turn: t = 0 and t = 1 both give the offset (-0.04, 0.2), so the outline closes.
    const float a = t * 2 * std::numbers::pi_v<float>;
    return c + Vec3{-0.3f + 0.26f * std::cos(a), 0.2f + 0.26f * std::sin(a), 0};
}
Vec3 WavePoint(const Vec3& c, float t) {
    // x runs from -0.62 to 0.62 while the sine makes two whole waves, swinging 0.12 above and
    // below -0.3.
    return c + Vec3{-0.62f + 1.24f * t, -0.3f + 0.12f * std::sin(t * 4 * std::numbers::pi_v<float>), 0};
}

}  // namespace

void DrawingBot::SetStep(Step next, const std::string& line) {
    step_ = next;
    stepTime_ = 0;
    // phaseTime_ needs no reset here: with frame_ at 0 the next Update counts frame 1 and zeroes
    // it.
    walk_.Reset();
    frame_ = 0;
    phase_ = 0;
    Log::Info("bot: " + line);
    if (next == Step::Done && quitWhenDone) Engine::Current()->Quit();
}

void DrawingBot::Fail(const std::string& why) {
    ReleaseStick();
    // The outcome is stored before SetStep, which may ask the engine to quit.
    failed_ = true;
    failure_ = why;
    SetStep(Step::Done, "gave up: " + why);
}

// True means a press has been queued; false means a tap is still running or no active rectangle
// has that name, and the handlers simply try again next frame. Of several matches the last one
// listed is pressed. The release is left to TapDone.
bool DrawingBot::Tap(const std::string& objectName) {
    if (tapFrames_ >= 0) return false;
    GameObject* target = nullptr;
    for (UIRect* r : FindObjectsOfType<UIRect>())
        if (r->gameObject().name == objectName && r->isActiveAndEnabled()) target = &r->gameObject();
    if (!target) return false;
    const Vec2 at = target->GetComponent<UIRect>()->screenRect().center();
    PointerDown(at);
    tapFrames_ = 2;
    return true;
}

// Runs once per Update until the tap is over. From 2 the counter goes to 1 (still held), 0
// (release queued) and -1 (handlers run again), so a handler resumes on the third Update after its
// press.
bool DrawingBot::TapDone() {
    if (tapFrames_ < 0) return true;
    if (--tapFrames_ == 0) PointerUp();
    if (tapFrames_ < 0) return true;
    return false;
}

void DrawingBot::Update() {
    // Indexed by the value of Step, so the order must follow the enum: Haggle is 4 and picks the
    // fifth entry.
    static constexpr std::array<Handler, 8> handlers{&DrawingBot::WalkToArea, &DrawingBot::WaitForCanvas,
                                                     &DrawingBot::Paint,      &DrawingBot::WaitForVip,
                                                     &DrawingBot::Haggle,     &DrawingBot::Serve,
                                                     &DrawingBot::Collect,    &DrawingBot::DoneStep};
    if (step_ == Step::Done) return;
    stepTime_ += Time::deltaTime();
    ++frame_;
    // Counted before the tap check, so the phase clock also runs while a button is held down.
    phaseTime_ = frame_ > 1 ? phaseTime_ + Time::deltaTime() : 0;
    if (stepTime_ > giveUpSeconds) {
        Fail("step " + std::to_string(static_cast<int>(step_)) + " took too long");
        return;
    }
    if (!TapDone()) return;
    (this->*handlers[static_cast<std::size_t>(step_)])();
}

void DrawingBot::PaintIn(DrawArea& area) {
    area_ = &area;
    SetStep(Step::WaitForCanvas, "painting in the draw area the player stands in");
}

CashierInteractionArea* DrawingBot::Desk() {
    // The reference is kept even while the desk is hidden, but callers get null then: Serve gives
    // up on it, WaitForVip just stands still.
    if (!desk_) desk_ = FindObjectOfType<CashierInteractionArea>(true);
    return desk_ && desk_->gameObject().activeInHierarchy() ? desk_.get() : nullptr;
}

void DrawingBot::HaggleWith(CustomerAI& vip) {
    vip_ = &vip;
    SetStep(Step::Haggle, "answering the offer of " + std::to_string(vip.offerMoney) + " in front of the player");
}

CustomerAI* DrawingBot::OfferOnScreen() {
    const CanvasManager* canvases = CanvasManager::Instance.get();
    GameObject* canvas = canvases ? canvases->offerCanvas.get() : nullptr;
    if (!canvas || !canvas->activeInHierarchy()) return nullptr;
    const OfferCanvas* panel = canvas->GetComponentInChildren<OfferCanvas>(true);
    CustomerAI* vip = panel ? panel->customerAI.get() : nullptr;
    // An open canvas alone does not count: its VIP must still be in Buy with a price above 0.
    return vip && vip->offerMoney > 0 && vip->customerState == CustomerState::Buy ? vip : nullptr;
}

void DrawingBot::WalkToArea() {
    if (CustomerAI* vip = OfferOnScreen()) return HaggleWith(*vip);
    if (!area_) {
        // The loop does not stop at a match, so the last listed area with an enabled collider is
        // taken.
        for (DrawArea* a : FindObjectsOfType<DrawArea>())
            if (const Collider* c = a->gameObject().GetComponent<Collider>(); c && c->enabled()) area_ = a;
        if (!area_) {
            // Nothing to walk to: a shop with every draw area locked or hidden (the guide
            // shows them only as it goes on) does not open one by waiting.
            if (stepTime_ > noAreaSeconds) Fail("no draw area is open to paint in");
            return;
        }
        Log::Info("bot: walking to " + area_->transform().parent()->gameObject().name);
    }
    if (walk_.Steer(area_->transform().position(), 0.3f, 1.5f)) SetStep(Step::WaitForCanvas, "standing on the draw area");
}

void DrawingBot::WaitForCanvas() {
    const DrawLine* painter = area_ ? area_->drawLine.get() : nullptr;
    if (painter && painter->drawSystemActive) SetStep(Step::Paint, "painting");
}

// Phases: 0 sun, 1 tap the colour, 2 advert, 3 waves, 4 OK, 5 wait for drawing to end. Without
// adverts phase 1 jumps to 3. The painter and painting are looked up again on each call, so both
// must last until the step is over.
void DrawingBot::Paint() {
    DrawLine* painter = area_ ? area_->drawLine.get() : nullptr;
    GameObject* painting = area_ ? area_->newDrawPlaneParent.get() : nullptr;
    if (!painter || !painting) return Fail("no painting to draw on");
    const Vec3 c = painting->transform().position();
    constexpr float kStrokeSeconds = 70.0f / 60;
    switch (phase_) {
        case 0:  // the sun, in black
        case 3:  // the waves, in rainbow ink
        {
            const bool sun = phase_ == 0;
            // Clamped so that a late frame still ends on the last point: at 1.2 seconds of a 1.17
            // second stroke t is 1, not 1.03.
            const float t = std::min(1.0f, phaseTime_ / kStrokeSeconds);
            const Vec2 at = ScreenOf(sun ? SunPoint(c, t) : WavePoint(c, t));
            // The press goes out only on the phase's first frame, so whatever leads into phase 0
            // or 3 must leave frame_ at 0.
            if (frame_ == 1) PointerDown(at);
            else PointerMove(at);
            if (phaseTime_ >= kStrokeSeconds) {
                PointerUp();
                ++phase_;
                frame_ = 0;
            }
            break;
        }
        case 1:  // the rainbow colour: an advert first
            if (!watchAdverts) {
                phase_ = 3;
                frame_ = 0;
                break;
            }
            if (Tap("Rainbow")) {
                ++phase_;
                frame_ = 0;
            }
            break;
        case 2: {
            // Null when another advertising client is in use; nothing is closed then, and the
            // phase waits for the ink or the two seconds below.
            auto* local = dynamic_cast<LocalAdvertisingClient*>(&Services::advertising());
            if (local && local->IsShowing() && phaseTime_ > 0.5f) {
                local->Close();
                Log::Info("bot: watched the advert");
            }
            if (painter->rainbowActive) {
                Log::Info("bot: rainbow ink");
                ++phase_;
                frame_ = 0;
            } else if (phaseTime_ > 2 && !(local && local->IsShowing()) && rainbowTaps_ < kRainbowTaps) {
                // The advert that came up was another one (an interstitial due at that moment),
                // and the tap went to it: tap the colour again.
                ++rainbowTaps_;
                // At most one repeat: tap, two seconds, tap, two seconds, then the branch below
                // moves on. rainbowTaps_ is not reset between steps.
                phase_ = 1;
                frame_ = 0;
            } else if (phaseTime_ > 2 && !(local && local->IsShowing())) {
                // No advert to be had just now: the picture is finished in black (a player
                // whose taps bring no advert does not stand waiting for one).
                Log::Info("bot: no rainbow ink after the advert; painting on in black");
                ++phase_;
                frame_ = 0;
            }
            break;
        }
        case 4:
            // Counted before the press is queued, so the number belongs to the picture being
            // handed in.
            pixels_ = static_cast<int>(painter->drawnLines.size());
            if (Tap("OK")) {
                Log::Info("bot: painted " + std::to_string(pixels_) + " pixels, tapping OK");
                ++phase_;
            }
            break;
        default:
            if (!painter->drawSystemActive) SetStep(Step::WaitForVip, "waiting for a VIP");
            break;
    }
}

void DrawingBot::WaitForVip() {
    if (!vip_) {
        for (CustomerAI* c : ListedInOrder<CustomerAI>())
            if (c->VIP && c->playerOfferArea && c->playerOfferArea->activeSelf()) vip_ = c;
        if (vip_) return;
        // The draw area calls its VIPs only once the desk's line has cleared: serve it meanwhile.
        const Cash* cash = area_ ? area_->cash.get() : nullptr;
        // True while this area is itself in the desk's waiting list; once it is out, the bot lets
        // go of the stick and waits.
        const bool deskFirst = cash && std::any_of(cash->waitDrawAreaList.begin(), cash->waitDrawAreaList.end(),
                                                   [this](const InterfaceRef<VipSeller>& a) { return a.get() == area_.get(); });
        const CashierInteractionArea* serve = deskFirst ? Desk() : nullptr;
        if (serve) walk_.Steer(serve->transform().position(), 0.25f, 1.5f);
        else ReleaseStick();
        return;
    }
    // Steer comes first so that the walk is driven each frame; a price already named ends it
    // early. Arriving may also come before the price, so Haggle checks offerMoney again.
    if (walk_.Steer(vip_->playerOfferArea->transform().position(), 0.2f, 1.5f) || vip_->offerMoney > 0) {
        ReleaseStick();
        SetStep(Step::Haggle, "in the offer zone, the VIP offers " + std::to_string(vip_->offerMoney));
    }
}

void DrawingBot::Haggle() {
    if (!vip_) return Fail("the VIP left");
    switch (phase_) {
        case 0:
            // Tap must stay last in the condition, as it sends the press as soon as it is
            // evaluated.
            if (phaseTime_ > 0.5f && vip_->offerMoney > 0 && Tap("AskMore")) {
                ++phase_;
                frame_ = 0;
            }
            break;
        case 1:
            if (phaseTime_ > 0.65f) {
                // Taken before Accept is pressed and after the pause, so that agreed_ holds the
                // price then on offer and walletBefore_ a balance without this sale. Both are read
                // again on each try until the tap goes out.
                agreed_ = vip_->offerMoney;
                walletBefore_ = Player::Instance ? Player::Instance->wallet() : 0;
                if (Tap("Accept")) {
                    Log::Info("bot: asked for more: " + std::to_string(agreed_) + "; accepting");
                    ++phase_;
                }
            }
            break;
        default:
            // The tap alone does not prove the deal: only the VIP's change to Pay moves the bot
            // on.
            if (vip_->customerState == CustomerState::Pay) SetStep(Step::Serve, "serving the desk");
            break;
    }
}

void DrawingBot::Serve() {
    const CashierInteractionArea* serve = Desk();
    if (!serve) return Fail("no cash desk");
    // Keeps steering to the desk on each frame until a collectible gold pile appears.
    walk_.Steer(serve->transform().position(), 0.25f, 1.5f);
    for (CoinParent* pile : ListedInOrder<CoinParent>())
        if (pile->isGold && pile->isCollectible) {
            gold_ = pile;
            SetStep(Step::Collect, "the VIP paid; collecting the gold pile");
            return;
        }
}

void DrawingBot::Collect() {
    const int wallet = Player::Instance ? Player::Instance->wallet() : 0;
    // Other money may come in meanwhile (a level's coins collected with the same touch), so
    // the sale is done once the VIP's own pile has gone to the wallet.
    if (!gold_ && wallet >= walletBefore_ + agreed_) {
        ReleaseStick();
        SetStep(Step::Done, "sold the painting for " + std::to_string(agreed_) + " coins, wallet " + std::to_string(wallet));
        return;
    }
    for (CoinParent* pile : ListedInOrder<CoinParent>())
        if (pile->isGold && pile->isCollectible) {
            Vec3 goal = pile->transform().position();
            // Aims at the pile's first child while it has one, since that can lie away from the
            // pile's own position.
            if (pile->transform().childCount() > 0) goal = pile->transform().GetChild(0)->position();
            SteerTowards(goal, 0.06f);
            return;
        }
    // No pile left to walk to: stand still until the wallet has caught up.
    ReleaseStick();
}

}  // namespace easel::game
