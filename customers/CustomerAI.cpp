/*
 * Drives one customer through the shop as a state machine, running the handler that customerState
 * selects once per frame. A normal customer takes a painting in Buy, leaves its coins in Pay and
 * walks out in Exit. Those handlers share a pattern: WalkTo returns the distance left,
 * StillWalking times the walk until GiveUp ends it, and Stand counts the stay that must pass
 * before the step method acts. State changes go through SetState, which restarts the walk timer
 * and tells the listeners. Start has to come first, since it finds the agent, desk and spawner the
 * handlers use.
 */
#include "customers/CustomerAI.h"

#include <algorithm>
#include <string>

#include "customers/Cash.h"
#include "customers/CoinParent.h"
#include "customers/CustomerEmojiManager.h"
#include "customers/FloatingLabel.h"
#include "customers/CustomerPoint.h"
#include "customers/CustomerSpawner.h"
#include "products/PixelReturn.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TweenManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/data/Fields.h"
#include "platform/data/Instantiate.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SoundPlayer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldText.h"
#include "player/CameraFollow.h"
#include "products/Shelf.h"
#include "products/ShelfInteractionArea.h"
#include "products/StackBox.h"
#include "tutorial/TutorialManager.h"

namespace easel::game {

// The names are string literals, so the caller frees nothing; a value outside the enumeration
// gives "?".
const char* CustomerStateName(CustomerState s) {
    switch (s) {
        case CustomerState::Idle: return "Idle";
        case CustomerState::Target: return "Target";
        case CustomerState::Buy: return "Buy";
        case CustomerState::Pay: return "Pay";
        case CustomerState::Exit: return "Exit";
    }
    return "?";
}

// One handler per state, in the order of CustomerState's values.
const std::array<CustomerAI::Handler, kCustomerStateCount> CustomerAI::kHandlers = {
    &CustomerAI::IdleState, &CustomerAI::TargetState, &CustomerAI::BuyState, &CustomerAI::PayState,
    &CustomerAI::ExitState,
};

void CustomerAI::Start() {
    // From the engine's lists: a customer starts every few seconds, and three walks of the shop
    // each time added up.
    customerSpawner = FirstListed<CustomerSpawner>();
    cash = FirstListed<Cash>();
    cameraFollow = FirstListed<CameraFollow>();
    myNavmeshAgent = gameObject().GetComponent<NavMeshAgent>();
    // Stand sets the agent's speed to 0, so the walking speed is kept here for WalkTo to restore.
    if (myNavmeshAgent) myInitialSpeed = myNavmeshAgent->speed;
    offerNumber = Engine::Current()->random().Range(2, 4);
    ShowWish();
    if (happyEmoji) happyEmoji->SetActive(false);
}

void CustomerAI::Update() { HandleCustomerAI(); }

void CustomerAI::OnEnable() { JoinList(*this, listed_); }
void CustomerAI::OnDisable() { listed_.Leave(); }

namespace {
// The most colourful part of a painting: what a customer's wish bubble shows of it.
bool PaintingColour(const GameObject& painting, Color& out) {
    // Starting below 0 lets a wholly grey painting still give a colour: its parts have saturation
    // 0. A part of (0.9, 0.2, 0.1) scores 0.8 and beats a white one at 0; on a tie the earlier
    // part stays. The result is false only when there is no renderer, and then out is untouched.
    float best = -1;
    for (const MeshRenderer* r : painting.GetComponentsInChildren<MeshRenderer>()) {
        const Color c = r->color();
        const float saturation = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
        if (saturation > best) {
            best = saturation;
            out = c;
        }
    }
    return best >= 0;
}
}  // namespace

// The walk timer and its target are cleared so that the next state's walk gets the full
// giveUpSeconds. ShowWish reads customerState, so it follows the assignment, and listeners are
// told last, when the customer is already in the new state. interactionStayTime is not cleared
// here.
void CustomerAI::SetState(CustomerState next) {
    const CustomerState from = customerState;
    customerState = next;
    stuck_ = 0;
    walkTarget_ = nullptr;
    ShowWish();
    stateChanged.Raise(*this, from, next);
}

// The tint is picked when this runs, not followed afterwards, so myTargetShelfArea has to be set
// before the change to Buy for the bubble to show the painting's colour. Without an area, an
// occupied shelf or a renderer the bubble still appears, with the colour it had.
void CustomerAI::ShowWish() {
    if (!wantBubble) return;
    const bool wanting = customerState == CustomerState::Buy && !VIP;
    wantBubble->SetActive(wanting);
    if (!wanting || !myTargetShelfArea) return;
    // The bubble shows the painting waiting on the shelf the customer heads for.
    const Shelf* shelf = myTargetShelfArea->FirstOccupiedShelf();
    Color colour;
    if (!shelf || !shelf->product || !PaintingColour(*shelf->product, colour)) return;
    const std::vector<SpriteRenderer*> sprites = wantBubble->GetComponentsInChildren<SpriteRenderer>();
    // Only the last sprite is tinted; a bubble with a single sprite keeps its own colour.
    if (sprites.size() > 1) sprites.back()->color = Color(colour.r, colour.g, colour.b, 1);
}

void CustomerAI::HandleCustomerAI() {
    // The value indexes kHandlers directly, so one outside the table is ignored, not called
    // through.
    const int i = static_cast<int>(customerState);
    if (i < 0 || i >= kCustomerStateCount) return;
    (this->*kHandlers[static_cast<std::size_t>(i)])();
}

// The destination is set again on each call, which lets the customer follow a target that moves.
// The result is the distance on the ground, so a height difference never keeps a customer from
// arriving. Without an agent nothing moves, but the distance is still returned.
float CustomerAI::WalkTo(const Vec3& target) {
    if (NavMeshAgent* agent = myNavmeshAgent.get()) {
        agent->SetDestination(target);
        if (agent->speed != myInitialSpeed) agent->speed = myInitialSpeed;
    }
    currSpeed = 1;
    return math::GroundDistance(transform().position(), target);
}

// Has to come after WalkTo in the same frame, because WalkTo restores the speed and currSpeed that
// are zeroed here.
void CustomerAI::Stand() {
    interactionStayTime += Time::deltaTime();
    if (myNavmeshAgent) myNavmeshAgent->speed = 0;
    currSpeed = 0;
}

// Measures the total time spent on one target, not a lack of movement. The pointer serves only as
// an identity and is never dereferenced. With giveUpSeconds at 30, a payer who walked 20 seconds
// to one queue point and is then sent to another gets a fresh 30.
bool CustomerAI::StillWalking(const void* target) {
    if (target != walkTarget_) {
        walkTarget_ = target;
        stuck_ = 0;
    }
    stuck_ += Time::deltaTime();
    return stuck_ > giveUpSeconds;
}

void CustomerAI::GiveUp() {
    // Logged before the switch, since SetState clears both the state and the time reported here.
    Log::Warning("customer " + gameObject().name + " gave up in state " + CustomerStateName(customerState) +
                 " after " + std::to_string(static_cast<int>(stuck_)) + " s");
    switch (customerState) {
        case CustomerState::Buy:
            // The shelf area becomes free for the next customer.
            myTargetShelfArea = nullptr;
            SetState(CustomerState::Exit);
            break;
        case CustomerState::Pay:
            // The customer leaves both lists before the state changes, so that nobody queues
            // behind a payer who is walking out.
            if (customerSpawner) customerSpawner->RemovePayer(this);
            if (cash) cash->RemoveFromQueue(this);
            SetState(CustomerState::Exit);
            break;
        default:
            Destroy(&gameObject());
            break;
    }
}

void CustomerAI::IdleState() {}

void CustomerAI::TargetState() {
    // Normal customers have no Target row.
    if (!VIP || !targetSpawPos) return;
    // A VIP waits in its draw area's queue as long as the draw area keeps it there.
    if (WalkTo(targetSpawPos->transform().position()) >= kVipArrive) return;
    // WalkTo has just restored the speed, so it is zeroed again in each frame of waiting. Stand is
    // not used: waiting here adds nothing to interactionStayTime.
    if (myNavmeshAgent) myNavmeshAgent->speed = 0;
    currSpeed = 0;
    transform().SetEulerAngles(Vec3(0, 90, 0));
}

void CustomerAI::BuyState() {
    if (VIP) {
        VipBuyState();
        return;
    }
    ShelfInteractionArea* area = myTargetShelfArea.get();
    if (!area) return;
    const float d = WalkTo(area->transform().position());
    if (d >= kShelfArrive) {
        // Being out of reach clears the stay, so only an unbroken stand at the shelf counts
        // towards kShelfStay.
        interactionStayTime = 0;
        if (StillWalking(area)) GiveUp();
        return;
    }
    Stand();
    if (interactionStayTime > kShelfStay) ShelfStep();
}

void CustomerAI::ShelfStep() {
    ShelfInteractionArea* area = myTargetShelfArea.get();
    Shelf* shelf = area ? area->FirstOccupiedShelf() : nullptr;
    // StillWalking gets the same area as the walk did, so the walk and the wait at an empty shelf
    // share one giveUpSeconds allowance.
    if (!shelf) {
        // Nothing to take: keep standing and retrying, but not for ever.
        if (StillWalking(area)) GiveUp();
        return;
    }
    // Holds its own reference to the painting, because shelf->product is cleared below.
    Ref<GameObject> painting = shelf->product;
    shelf->isEmpty = true;
    if (painting && stackParent) {
        Transform& t = painting->transform();
        t.SetParent(&stackParent->transform(), true);
        t.SetLocalEulerAngles(Vec3(90, 0, 0));
        t.SetLocalPosition(Vec3(0));
    }
    customerAIInteractionState = CustomerAIInteractionState::Carrying;
    shelf->product = nullptr;
    myTargetShelfArea = nullptr;
    // Runs after both isEmpty and product are updated, so the shelf is judged in its emptied
    // state.
    shelf->UpdateAvailability();
    SetState(CustomerState::Pay);
    if (customerSpawner) customerSpawner->payCustomerAI.emplace_back(this);
    // SetState leaves this counter alone; cleared here, the time stood at the shelf does not count
    // towards kPayStay.
    interactionStayTime = 0;
}

// Asked again in each frame of Pay, so a customer moves up as the queue shortens. With 5 points,
// the customer at index 5 keeps the point it had, or none, until a payment makes it index 4 and
// gives it the last point. One not in the queue also keeps its point.
void CustomerAI::UpdateCustomerCashPoint() {
    if (!cash) return;
    const int index = cash->QueueIndexOf(this);
    if (index < 0) return;
    // While the queue is longer than the line of points, those behind the last point wait
    // where they are; those in the line still move up, or a payment made while the queue
    // was too long would leave the payment point empty for good.
    if (index >= cash->pointCount()) return;
    myCustomerCashPoint = cash->myCustomerPoints[static_cast<std::size_t>(index)];
}

void CustomerAI::PayState() {
    UpdateCustomerCashPoint();
    CustomerPoint* point = myCustomerCashPoint.get();
    // A customer with no point yet stays where it is, and its walk timer does not run.
    if (!point) return;
    const float d = WalkTo(point->transform().position());
    if (d >= kDeskArrive) {
        if (StillWalking(point)) GiveUp();
        return;
    }
    Stand();
    DeskStep();
}

void CustomerAI::DeskStep() {
    if (cash) {
        Vec3 look = cash->transform().position();
        look.y = transform().position().y;
        // The look target is at the customer's own height, so it turns without tilting; right on
        // top of the desk there is no direction to turn to.
        if (math::GroundDistance(look, transform().position()) > 1e-3f) transform().LookAt(look);
    }
    if (!cash || !cash->cashier) {
        // Nobody serves the desk: the guide points at it; the customer waits.
        if (TutorialManager* guide = TutorialManager::Instance.get()) guide->CashLook();
        return;
    }
    CustomerPoint* point = myCustomerCashPoint.get();
    // Time stood at earlier queue points, or while no cashier served, is already in
    // interactionStayTime, so a customer who waited long enough pays as soon as it stands at the
    // payment point.
    if (!point || !point->isPaymentPoint || interactionStayTime <= kPayStay) return;
    DropCoin(offerMoney);
    // Set before the state change so that stateChanged listeners already see a paid customer.
    paid = true;
    SetState(CustomerState::Exit);
    // A paying VIP lets the last waiting draw area call its VIPs; once no normal customer is
    // left to pay, every waiting draw area does.
    auto& waiting = cash->waitDrawAreaList;
    if (VIP && !waiting.empty()) {
        const InterfaceRef<VipSeller> last = waiting.back();
        if (last) last->VipCustomerCreate();
        waiting.pop_back();
    }
    // Has to precede the test below: with one payer left, the list counts as empty only once that
    // entry is gone.
    if (customerSpawner && !customerSpawner->payCustomerAI.empty())
        customerSpawner->payCustomerAI.erase(customerSpawner->payCustomerAI.begin());
    if (!VIP && customerSpawner && customerSpawner->payCustomerAI.empty()) {
        // Walks from the back so that erasing an entry does not shift those still to come: three
        // areas are called as 2, 1, 0. The index is checked again before and after the call, in
        // case VipCustomerCreate shortens the list, and the area is held as a copy.
        for (std::size_t i = waiting.size(); i-- > 0;) {
            if (i >= waiting.size()) continue;
            const InterfaceRef<VipSeller> area = waiting[i];
            if (area) area->VipCustomerCreate();
            if (i < waiting.size()) waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    cash->RemoveFromQueue(this);
    ShowHappy();
}

void CustomerAI::ShowHappy() {
    PlaySound("customerHappy", 0.6f);
    if (!happyEmoji) return;
    GameObject* emoji = happyEmoji.get();
    emoji->SetActive(true);
    Transform& t = emoji->transform();
    // The full scale is read before shrinking: the emoji grows from a fifth of it, and the timer
    // below puts it back exactly, so the next showing starts from the right size.
    const Vec3 scale = t.localScale();
    t.SetLocalScale(scale * 0.2f);
    TweenManager& tweens = Engine::Current()->tweens();
    tweens.Scale(t, scale, 0.3f).SetEase(Ease::OutCubic);
    Ref<GameObject> ref(emoji);
    InvokeAfter(1.6f, [ref, scale] {
        // The emoji may have been destroyed during the 1.6 seconds.
        if (!ref) return;
        ref->transform().SetLocalScale(scale);
        ref->SetActive(false);
    });
}

void CustomerAI::DropCoin(int extraCoin) {
    CustomerPoint* point = myCustomerCashPoint.get();
    GameObject* money = cash ? cash->moneyPos.get() : nullptr;
    // The height part of the world's forward direction as the customer point sees it: 0 for a
    // point turned only about the vertical, which puts the end of the jump below at a local height
    // of 2.
    const float a = point ? point->transform().InverseTransformDirection(Vec3(0, 0, 1)).y : 0.0f;
    const Vec3 moneyLocal = money ? money->transform().localPosition() : Vec3(0);
    // The fixed text for a normal customer repeats CoinParent::kCustomerPileWorth, so the two must
    // change together.
    if (extraCoinFeedBackPrefab && money) {
        GameObject* label = Instantiate(*extraCoinFeedBackPrefab, money->transform().position(), Quat(1, 0, 0, 0));
        if (label && label->transform().childCount() > 0)
            if (auto* text = label->transform().GetChild(0)->gameObject().GetComponent<WorldText>())
                text->text = VIP ? PlusCoins(extraCoin) : "+25$";
    }
    if (!coinRef) return;
    GameObject* pileObject = Instantiate(*coinRef, transform().position(), math::EulerToQuat(Vec3(0, 270, 0)));
    CoinParent* pile = pileObject ? pileObject->GetComponent<CoinParent>() : nullptr;
    if (!pile) return;
    // Split uses this amount only for a gold pile; another pile ignores it.
    pile->extra_Coin = extraCoin;
    pile->ActivatePhysics();
    pile->ActivateConfetti();
    Transform* pointsParent = point ? point->transform().parent() : nullptr;
    // The jump's end is a local position, so the pile gets its parent before the jump starts,
    // keeping its place in the world.
    if (pointsParent) pileObject->transform().SetParent(pointsParent, true);
    // The pile may be gone before the jump ends, so the callback holds a reference it can test.
    // Settling starts only on landing and runs on the pile itself, whether or not the customer is
    // still there.
    Ref<CoinParent> pileRef(pile);
    Engine::Current()
        ->tweens()
        .LocalJump(pileObject->transform(), Vec3(moneyLocal.x, a + 2, moneyLocal.z), 2, 1, kPileJumpSeconds)
        .OnComplete([pileRef] {
            if (pileRef) pileRef->SetCollectibleTrue(kPileCollectibleAfter);
        });
}

void CustomerAI::ExitState() {
    GameObject* exitPoint = customerSpawner ? customerSpawner->customerExitPoint.get() : nullptr;
    // Without an exit point the customer stays in the shop, and its walk timer does not run.
    if (!exitPoint) return;
    const float d = WalkTo(exitPoint->transform().position());
    if (d >= kExitArrive) {
        if (StillWalking(exitPoint)) GiveUp();
        return;
    }
    Stand();
    if (interactionStayTime > kExitStay) LeaveStep();
}

// The pixels go back before Destroy, because the painting hangs under the customer and goes with
// it. Only the first child of stackParent is looked at, and one without a StackBox is passed over.
void CustomerAI::LeaveStep() {
    // A VIP's drawn painting gives its pixels back to the pool first (spray paintings keep them).
    if (VIP && stackParent && stackParent->transform().childCount() > 0)
        if (auto* painting = stackParent->transform().GetChild(0)->gameObject().GetComponent<StackBox>())
            ReturnAllPixels(*painting);
    Destroy(&gameObject());
}

static TypeRegistrar reg([] {
    // Run-time state such as stuck_, walkTarget_ and interactionStayTime is not among the
    // registered fields.
    TypeRegistry::Register<CustomerAI>("CustomerAI");
    Fields<CustomerAI>()
        .Field("coinRef", &CustomerAI::coinRef)
        .Field("stackParent", &CustomerAI::stackParent)
        .Field("extraCoinFeedBackPrefab", &CustomerAI::extraCoinFeedBackPrefab)
        .Field("giveUpSeconds", &CustomerAI::giveUpSeconds)
        .Field("wantBubble", &CustomerAI::wantBubble)
        .Field("happyEmoji", &CustomerAI::happyEmoji)
        .Field("offerText", &CustomerAI::offerText)
        .Field("offerVipCanvas", &CustomerAI::offerVipCanvas)
        .Field("customerEmojiManager", &CustomerAI::customerEmojiManager)
        .Field("playerOfferArea", &CustomerAI::playerOfferArea)
        .Field("offerzoneParticle", &CustomerAI::offerzoneParticle);
});

}  // namespace easel::game
