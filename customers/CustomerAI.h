#pragma once
// A customer: a walking character driven by one state machine, run every frame. A normal
// customer is created by the spawner with a shelf area promised to it; it walks there, stands
// a moment, takes a painting from the first stocked slot, carries it to the cash desk, queues,
// pays at the payment point while someone serves the desk (dropping a coin pile), and walks
// out of the shop, where it disappears. VIP customers run the same machine on another route
// (the draw area's VIP queue and the haggle over a drawn painting).
//
// The machine: `customerState` holds one CustomerState; each state has one handler (the
// table in CustomerAI.cpp), and every change goes through SetState. Arrival is judged by the
// ground-plane distance to the current target against each state's threshold; one stay timer
// (interactionStayTime) measures the time stood at targets and carries over from Pay into Exit.
//
// A customer that walks towards the same target for longer than giveUpSeconds without
// arriving (blocked, or its target cannot be reached) gives up: from Buy it frees its shelf
// area and leaves; from Pay it leaves without paying (the painting goes with it); in Exit it
// is removed where it stands. So nobody stays in the shop for ever.
#include <array>

#include "customers/VipSeller.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ComponentList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Signal.h"
#include "platform/data/ContentTemplateRef.h"
#include "platform/core/Random.h"

namespace easel {
class NavMeshAgent;
class WorldText;
}

namespace easel::game {

class Cash;
class CameraFollow;
class CustomerPoint;
class CustomerSpawner;
class CustomerEmojiManager;
class ShelfInteractionArea;

enum class CustomerState : int { Idle = 0, Target = 1, Buy = 2, Pay = 3, Exit = 4 };
inline constexpr int kCustomerStateCount = 5;
enum class CustomerAIInteractionState : int { NoInteraction = 0, Carrying = 1 };

const char* CustomerStateName(CustomerState s);

class CustomerAI : public Behaviour {
public:
    // Arrival thresholds (ground-plane distance, world units) and stay times (seconds).
    static constexpr float kShelfArrive = 0.25f;
    static constexpr float kVipArrive = 0.5f;
    static constexpr float kDeskArrive = 0.3f;
    static constexpr float kExitArrive = 0.6f;
    static constexpr float kShelfStay = 1.5f;   // at the shelf before taking a painting
    static constexpr float kVipOfferStay = 0.5f;
    static constexpr float kPayStay = 1.0f;     // total time stood at desk points before paying
    static constexpr float kExitStay = 0.2f;
    static constexpr float kPileJumpSeconds = 0.15f;
    static constexpr float kPileCollectibleAfter = 0.5f;

    CustomerState customerState = CustomerState::Idle;  // read freely; changed through SetState only
    CustomerAIInteractionState customerAIInteractionState = CustomerAIInteractionState::NoInteraction;
    Ref<CustomerSpawner> customerSpawner;          // found before the first frame
    float interactionStayTime = 0;                 // the stay timer, seconds
    Ref<NavMeshAgent> myNavmeshAgent;              // on the customer
    Ref<Cash> cash;                                // found before the first frame
    Ref<ShelfInteractionArea> myTargetShelfArea;   // promised by the spawner; cleared at the take
    InterfaceRef<VipSeller> myTargetDrawArea;      // VIP: the draw area whose painting is offered
    Ref<CustomerPoint> myCustomerCashPoint;        // the desk point to walk to / stand at
    float myInitialSpeed = 0;                      // the agent's authored speed
    TemplateRef coinRef;                           // the pile dropped on paying; authored
    float currSpeed = 0;                           // 1 walking, 0 standing; drives the animator
    Ref<GameObject> stackParent;                   // carry anchor for the bought painting; authored
    bool VIP = false;
    int offerMoney = 0;                            // 0 for a normal customer; a VIP's agreed price
    TemplateRef extraCoinFeedBackPrefab;           // the "+25$" label; its child 0 has a world text
    Ref<CameraFollow> cameraFollow;                // found before the first frame (VIPs)
    Ref<GameObject> targetSpawPos;                 // VIP: its place in the draw area's queue
    int offerNumber = 2;                           // VIP: asks that fill the patience bar, 2 or 3

    // The VIP's haggle over a drawn painting (CustomerVipOffer.cpp).
    static constexpr float kLoveSeconds = 1.0f;
    static constexpr int kAskPercent = 20;         // each ask raises the offer by this much
    static constexpr float kAskSeconds = 0.25f;
    static constexpr float kAngryLeaveSeconds = 1.5f;
    Ref<WorldText> offerText;                      // the current offer on the price bubble; authored
    Ref<GameObject> offerVipCanvas;                // the price bubble; hidden until the offer; authored
    bool isGiveOffer = false;                      // stood 0.5 s at the painting: the offer may start
    int canvas_Money = 0;                          // the drawn painting's worth, copied on arrival
    Ref<CustomerEmojiManager> customerEmojiManager;  // authored
    Ref<GameObject> playerOfferArea;               // the offer zone (OfferArea); hidden until ready
    Ref<GameObject> offerzoneParticle;             // the ring marking the zone; hidden until ready
    Vec3 start_vip_CamPos{0};                      // the camera's position before the haggle view
    Ref<GameObject> vipAreaArrow;                  // the guide's arrow over the zone; none unless made

    // Opens the offer zone (after the heart).
    void OfferActivated();
    // The player walked into the zone: the haggle view and the first offer, a whole number
    // from canvas_Money / 2 up to (not including) canvas_Money * 1.5, and at least 1.
    void GiveOffer();
    // Ask for more: the offer grows by 20 % (whole coins) and the patience bar fills.
    void NewGiveOffer();
    // Accept: the VIP takes the painting to the desk and pays offerMoney there.
    void VIPBuy();
    // The patience bar is full: the VIP leaves angry and the next one is called (run by the panel).
    Routine VipNotBuy();
    // The first offer for a painting worth `worth`, drawn from `random`.
    static int FirstOffer(int worth, Random& random);
    // The offer after one ask.
    static int RaisedOffer(int offer) { return offer + offer * kAskPercent / 100; }

    bool paid = false;               // has dropped its coin pile at the desk
    float giveUpSeconds = 45.0f;     // walking this long towards one target gives up; authored
    Ref<GameObject> wantBubble;      // shown while heading for a shelf; authored, optional
    Ref<GameObject> happyEmoji;      // popped up when paying; authored, optional

    // The one way to change state. Raises stateChanged.
    void SetState(CustomerState next);
    // The state machine; run every frame by Update.
    void HandleCustomerAI();
    // In Pay: the point of this customer's queue index, while the queue fits the points.
    void UpdateCustomerCashPoint();
    // The payment: the label, a coin pile jumping onto the desk's money place.
    void DropCoin(int extraCoin);

    // Every state change of every customer: (customer, from, to).
    static inline Signal<CustomerAI&, CustomerState, CustomerState> stateChanged;

    float stuckSeconds() const { return stuck_; }

    void Start() override;
    void Update() override;
    // Every enabled customer is in its engine's list (ListedInOrder<CustomerAI>), so that the
    // spawner, the desk and the scripted players never walk the scenes for them.
    void OnEnable() override;
    void OnDisable() override;

private:
    using Handler = void (CustomerAI::*)();
    static const std::array<Handler, kCustomerStateCount> kHandlers;

    void IdleState();
    void TargetState();
    void BuyState();
    void PayState();
    void ExitState();

    // The two recurring steps; WalkTo returns the ground-plane distance to `target`.
    float WalkTo(const Vec3& target);
    void Stand();
    // Counts walking time towards one target; true once it is over giveUpSeconds.
    bool StillWalking(const void* target);
    void GiveUp();

    void ShelfStep();
    void VipBuyState();
    void DeskStep();
    void LeaveStep();
    void ShowHappy();
    void ShowWish();

    ListEntry listed_;
    float stuck_ = 0;                  // seconds walked towards walkTarget_
    const void* walkTarget_ = nullptr;
};

}  // namespace easel::game
