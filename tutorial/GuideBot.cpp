#include "tutorial/GuideBot.h"

#include <algorithm>
#include <cmath>

#include "customers/Cash.h"
#include "customers/CashierInteractionArea.h"
#include "customers/CoinParent.h"
#include "customers/CustomerAI.h"
#include "customers/CustomerSpawner.h"
#include "drawing/DrawArea.h"
#include "drawing/DrawingBot.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "player/CameraFollow.h"
#include "player/JoystickSteering.h"
#include "player/Player.h"
#include "products/ArtistAreaParent.h"
#include "products/ArtistInteractionArea.h"
#include "products/PlayerStackManager.h"
#include "products/ShelfInteractionArea.h"
#include "products/ShopAisles.h"
#include "products/StackArea.h"
#include "shell/TutorialDataSO.h"
#include "tutorial/GuideArrow.h"
#include "tutorial/TutorialManager.h"
#include "unlocks/Area.h"
#include "unlocks/Upgrade.h"

namespace easel::game {

static TypeRegistrar reg([] { TypeRegistry::Register<GuideBot, Behaviour>("GuideBot"); });

namespace {

// How far from a locked plain area's centre a walk keeps (its marking is about 3 units across).
constexpr float kAreaClearance = 2.4f;

// What an arrow points at, by the object that holds it.
std::string PlaceOf(const GuideArrow& arrow) {
    const GameObject* owner = arrow.owner.get();
    if (!owner) return "nothing";
    if (owner->GetComponent<DrawArea>()) return "draw area";
    if (owner->GetComponent<CustomerAI>()) return "offer zone";
    if (owner->GetComponent<ArtistInteractionArea>()) return "artist area";
    if (owner->GetComponent<StackArea>()) return "pile";
    if (owner->GetComponent<ShelfInteractionArea>()) return "shelf group";
    if (owner->GetComponent<Cash>()) return "desk";
    return owner->name;
}

PlayerStackManager* Stack() {
    Player* p = Player::Instance.get();
    return p ? p->gameObject().GetComponent<PlayerStackManager>() : nullptr;
}

const TutorialDataSO* Flags() {
    const TutorialManager* guide = TutorialManager::Instance.get();
    return guide ? guide->tutorialDataSO.get() : nullptr;
}

// Child `index` of entry 0 of one of the guide's lists: where its look would have pointed
// when the look was lost to a busy camera.
GameObject* GuideEntry(bool shelves, int index) {
    const TutorialManager* guide = TutorialManager::Instance.get();
    if (!guide) return nullptr;
    const auto& list = shelves ? guide->shelfList : guide->Objlist;
    GameObject* root = list.empty() ? nullptr : list.front().get();
    if (!root || index >= root->transform().childCount()) return nullptr;
    return &root->transform().GetChild(index)->gameObject();
}

}  // namespace

void GuideBot::SetStep(Step next, const std::string& line) {
    step_ = next;
    stepTime_ = 0;
    goal_.reset();
    route_.clear();
    ReleaseStick();
    Log::Info("bot: " + line);
    if (next == Step::Done && quitWhenDone) Engine::Current()->Quit();
}

void GuideBot::Fail(const std::string& why) {
    failed_ = true;
    if (drawing_) Destroy(drawing_.get());
    SetStep(Step::Done, "gave up: " + why);
}

bool GuideBot::SteerClear(const Vec3& target, float radius) {
    const Player* player = Player::Instance.get();
    if (!player) return false;
    // Plain areas take coins from a player walking over them: go round a locked one that lies
    // on the way (a side step past its corner, on the side the player is already on).
    Vec3 goal = target;
    const Vec3 from = player->transform().position();
    Vec3 way = target - from;
    way.y = 0;
    const float length = glm::length(way);
    if (length > 1e-3f) {
        const Vec3 dir = way / length;
        for (const Area* area : FindObjectsOfType<Area>()) {
            if (area->IsUnlocked()) continue;
            Vec3 c = area->transform().position() - from;
            c.y = 0;
            const float along = glm::dot(c, dir);
            const Vec3 side = c - dir * along;
            if (along <= 0 || along >= length || glm::length(side) > kAreaClearance) continue;
            const Vec3 normal = glm::length(side) > 1e-3f ? -glm::normalize(side) : Vec3(-dir.z, 0, dir.x);
            goal = area->transform().position() + normal * (kAreaClearance + 0.5f) + dir * kAreaClearance;
            goal.y = from.y;
            break;
        }
    }
    // A side step goes at the full stick and on to the next goal; the goal itself eases in.
    if (goal != target) {
        SteerTowards(goal, 1e-3f, 0);
        return false;
    }
    return SteerTowards(goal, radius);
}

void GuideBot::WatchArrows() {
    std::erase_if(known_, [](const Ref<GuideArrow>& a) { return !a; });
    for (GuideArrow* arrow : FindObjectsOfType<GuideArrow>()) {
        if (std::any_of(known_.begin(), known_.end(), [&](const Ref<GuideArrow>& k) { return k.get() == arrow; }))
            continue;
        known_.emplace_back(arrow);
        arrowsSeen_.push_back(PlaceOf(*arrow));
        Log::Info("bot: the guide points at the " + arrowsSeen_.back());
    }
}

GuideArrow* GuideBot::ArrowAt(const std::string& place) const {
    for (const Ref<GuideArrow>& a : known_)
        if (a && PlaceOf(*a) == place) return a.get();
    return nullptr;
}

bool GuideBot::WalkTo(const Vec3& goal, float radius) {
    const Player* player = Player::Instance.get();
    if (!player) return false;
    if (route_.empty() || math::GroundDistance(route_.back(), goal) > 1e-3f) {
        // Once the shelves stand, the way between the back and the front goes round them.
        const Vec3 at = player->transform().position();
        const TutorialDataSO* flags = Flags();
        const bool shelvesOut = !flags || flags->shelfsisActive;
        route_.clear();
        if (shelvesOut) route_ = AisleWaypoints(at, goal);
        route_.push_back(goal);
        waypoint_ = 0;
    }
    while (waypoint_ + 1 < route_.size() && math::GroundDistance(route_[waypoint_], player->transform().position()) < 0.6f)
        ++waypoint_;
    return SteerClear(route_[waypoint_], waypoint_ + 1 < route_.size() ? 0.0f : radius) && waypoint_ + 1 == route_.size();
}

bool GuideBot::Sale() {
    if (!drawing_) {
        auto* bot = gameObject().AddComponent<DrawingBot>();
        bot->quitWhenDone = false;
        drawing_ = bot;
        return false;
    }
    if (drawing_->failed()) {
        // A tap that came while an advert was up is lost: a new painter picks the turn up
        // where it stands (on the area, the canvas open).
        Destroy(drawing_.get());
        drawing_.reset();
        if (++retries_ > kSaleRetries) Fail("the drawing and its sale did not go through");
        else Log::Info("bot: trying the drawing again");
        return false;
    }
    if (!drawing_->done()) return false;
    Destroy(drawing_.get());
    drawing_.reset();
    retries_ = 0;
    ++sales_;
    return true;
}

bool GuideBot::ServeAndCollect() {
    for (CoinParent* pile : FindObjectsOfType<CoinParent>())
        if (pile->isCollectible && pile->liveCoinCount() > 0) {
            Vec3 goal = pile->transform().position();
            if (pile->transform().childCount() > 0) goal = pile->transform().GetChild(0)->position();
            SteerClear(goal, 0.06f);
            return false;
        }
    const CustomerSpawner* spawner = FindObjectOfType<CustomerSpawner>();
    const CashierInteractionArea* serve = FindObjectOfType<CashierInteractionArea>();
    if (spawner && serve && !spawner->payCustomerAI.empty()) {
        SteerClear(serve->transform().position(), 0.25f);
        return false;
    }
    ReleaseStick();
    return true;
}

void GuideBot::Update() {
    if (step_ == Step::Done) return;
    stepTime_ += Time::deltaTime();
    WatchArrows();
    if (stepTime_ > giveUpSeconds) {
        Fail("step " + std::to_string(static_cast<int>(step_)) + " took too long");
        return;
    }
    // While the guide shows something, a new player watches (and would lose the next look to a
    // camera that is still busy if it acted at once).
    const CameraFollow* camera = FindObjectOfType<CameraFollow>();
    if (!drawing_ && camera && camera->followStop) {
        ReleaseStick();
        return;
    }
    switch (step_) {
        case Step::Sell: SellStep(); break;
        case Step::BuyArtist: BuyArtistStep(); break;
        case Step::TakePainting: TakePaintingStep(); break;
        case Step::StockShelf: StockShelfStep(); break;
        case Step::ServeDesk: ServeDeskStep(); break;
        case Step::MoreSales: MoreSalesStep(); break;
        case Step::VisitStand: VisitStandStep(); break;
        case Step::Done: break;
    }
}

void GuideBot::SellStep() {
    if (Sale()) SetStep(Step::BuyArtist, "first drawing sold; looking for the guide's next arrow");
}

void GuideBot::BuyArtistStep() {
    if (!goal_) {
        GuideArrow* arrow = ArrowAt("artist area");
        const TutorialDataSO* flags = Flags();
        if (arrow) goal_ = arrow->owner;
        else if (flags && flags->ArtistAreaLook) goal_ = GuideEntry(false, 2);
        if (!goal_) return;
    }
    const ArtistInteractionArea* area = goal_->GetComponent<ArtistInteractionArea>();
    if (!area) return Fail("the artist area went away");
    WalkTo(area->transform().position(), 0.3f);
    if (area->artistAreaParent && area->artistAreaParent->IsUnlocked())
        SetStep(Step::TakePainting, "bought the artist area; waiting for its first painting");
}

void GuideBot::TakePaintingStep() {
    if (!goal_) {
        GuideArrow* arrow = ArrowAt("pile");
        const TutorialDataSO* flags = Flags();
        if (arrow) {
            goal_ = arrow->owner;
        } else if (flags && flags->TakeLook) {
            GameObject* root = GuideEntry(false, 0) ? &GuideEntry(false, 0)->transform().parent()->gameObject() : nullptr;
            const ArtistAreaParent* area = root ? root->GetComponent<ArtistAreaParent>() : nullptr;
            if (area && area->artist_stackArea) goal_ = &area->artist_stackArea->gameObject();
        }
        if (!goal_) return;
    }
    WalkTo(goal_->transform().position(), 0.25f);
    const PlayerStackManager* stack = Stack();
    if (stack && stack->carriedCount() > 0) SetStep(Step::StockShelf, "took a painting; the shelves are out");
}

void GuideBot::StockShelfStep() {
    if (!goal_) {
        GuideArrow* arrow = ArrowAt("shelf group");
        const TutorialDataSO* flags = Flags();
        if (arrow) goal_ = arrow->owner;
        else if (flags && flags->ShelfAreaLook) goal_ = GuideEntry(true, 0);
        if (!goal_) return;
    }
    WalkTo(goal_->transform().position(), 0.25f);
    const PlayerStackManager* stack = Stack();
    if (stack && stack->carriedCount() == 0) SetStep(Step::ServeDesk, "the painting is on the shelf; waiting for a customer");
}

void GuideBot::ServeDeskStep() {
    if (!goal_) {
        GuideArrow* arrow = ArrowAt("desk");
        if (!arrow) {
            // The desk look may have been shown before (or lost to a busy camera): a waiting
            // customer is reason enough.
            const CustomerSpawner* spawner = FindObjectOfType<CustomerSpawner>();
            const TutorialDataSO* flags = Flags();
            if (!(flags && flags->CashLook && spawner && !spawner->payCustomerAI.empty())) return;
        }
        Cash* cash = FindObjectOfType<Cash>();
        if (!cash) return Fail("no cash desk");
        goal_ = arrow ? arrow->owner : Ref<GameObject>(&cash->gameObject());
    }
    if (ServeAndCollect()) SetStep(Step::MoreSales, "served the desk and collected; drawing for VIPs");
}

void GuideBot::MoreSalesStep() {
    const TutorialDataSO* flags = Flags();
    if (flags && flags->UpgradeLook && !drawing_) {
        SetStep(Step::VisitStand, "the guide shows the upgrade stand after " + std::to_string(sales_) + " sales");
        return;
    }
    // Between drawings the desk is served and the coins collected.
    if (!drawing_ && !ServeAndCollect()) return;
    if (Sale()) stepTime_ = 0;
}

void GuideBot::VisitStandStep() {
    const Upgrade* stand = FindObjectOfType<Upgrade>();
    if (!stand) return Fail("no upgrade stand");
    // Stepping on the stand opens its canvas, which holds the player where it is.
    const bool open = stand->upgradeCanvas && stand->upgradeCanvas->activeSelf();
    if (WalkTo(stand->transform().position(), 0.4f) || open) SetStep(Step::Done, "at the upgrade stand, its canvas open");
}

}  // namespace easel::game
