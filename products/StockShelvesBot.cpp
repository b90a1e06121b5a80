/*
 * Plays a round of the shop by itself and audits it on the way. Start picks what to buy; after
 * that Update runs Check before the current step, so a count that does not add up ends the run
 * before the bot acts on it. The steps walk with Walk along a route from RouteTo and change
 * through SetStep, circling from pile to shelf until enough is shelved. Check builds taken_,
 * shelved_ and customerTakes_ from the differences between frames, and the steps decide by these
 * totals. Success and failure both end in Finish, after which Update does nothing.
 */
#include "products/StockShelvesBot.h"

#include <algorithm>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "player/JoystickSteering.h"
#include "player/Player.h"
#include "player/PlayerInteractionDetector.h"
#include "products/ArtistAreaParent.h"
#include "products/ArtistInteractionArea.h"
#include "products/PlayerStackManager.h"
#include "products/Shelf.h"
#include "products/ShelfInteractionArea.h"
#include "products/ShelfParent.h"
#include "products/ShopAisles.h"
#include "products/StackArea.h"
#include "products/StackBox.h"

namespace easel::game {
namespace {
constexpr float kHopSeconds = 0.2f;  // a dropped painting's hop, after which the group counts it

PlayerStackManager* StackOf(const Player* p) { return p ? p->gameObject().GetComponent<PlayerStackManager>() : nullptr; }

// The spot to stand on for paying and dropping; a group with no interaction area found below it is
// approached at its own position.
Vec3 ZoneOf(const ShelfParent& g) {
    if (const ShelfInteractionArea* a = g.gameObject().GetComponentInChildren<ShelfInteractionArea>()) return a->transform().position();
    return g.transform().position();
}

std::string Counts() {
    std::string out;
    std::vector<ShelfParent*> groups = FindObjectsOfType<ShelfParent>();
    // Sorted by name so that the log lines list the groups in the same order whatever order the
    // search returns.
    std::sort(groups.begin(), groups.end(), [](auto* a, auto* b) { return a->gameObject().name < b->gameObject().name; });
    for (ShelfParent* g : groups) {
        if (!g->IsUnlocked()) continue;
        if (!out.empty()) out += ", ";
        out += g->gameObject().name + " " + std::to_string(g->occupiedCount()) + "/" + std::to_string(g->slotCount());
    }
    return out;
}
}  // namespace

void StockShelvesBot::Start() {
    // The cheapest locked artist area, and the cheapest locked shelf group.
    int best = std::numeric_limits<int>::max();
    for (ArtistAreaParent* a : FindObjectsOfType<ArtistAreaParent>())
        if (!a->IsUnlocked() && a->OpeningMoney() < best) {
            best = a->OpeningMoney();
            artistArea_ = a;
        }
    // With nothing left to buy, the last area found serves as the source of paintings, and the
    // step chosen at the end of Start skips the artist purchase.
    if (!artistArea_)
        for (ArtistAreaParent* a : FindObjectsOfType<ArtistAreaParent>()) artistArea_ = a;  // already bought
    // The same variable now tracks shelf prices, so the artist price must not carry over.
    best = std::numeric_limits<int>::max();
    int open = 0;
    for (ShelfParent* g : FindObjectsOfType<ShelfParent>()) {
        // Locked groups often ask the same price, so distance breaks ties: of two groups at 50
        // coins, 3 and 5 units from kAisleFront, the first wins. secondGroup_ is set whenever best
        // is lowered, so a tie has a group to compare with.
        if (g->IsUnlocked()) ++open;
        else if (g->OpeningMoney() < best ||
                 (g->OpeningMoney() == best && math::GroundDistance(ZoneOf(*g), kAisleFront) <
                                                   math::GroundDistance(ZoneOf(*secondGroup_), kAisleFront))) {
            best = g->OpeningMoney();
            secondGroup_ = g;
        }
    }
    // Enough groups are open already; with no group chosen, the shelf purchase is passed over.
    if (open >= groupsToStock) secondGroup_ = nullptr;
    SetStep(artistArea_ && artistArea_->IsUnlocked() ? Step::BuyShelf : Step::BuyArtist);
}

// Clearing the route is what lets the next Walk accept a new one, and the zeroed time gives each
// step its own giveUpSeconds.
void StockShelvesBot::SetStep(Step step) {
    step_ = step;
    stepTime_ = 0;
    route_.clear();
    waypoint_ = 0;
}

// Releases the stick first so that the player does not keep walking after the run, and stores the
// line as failure_ only when the run failed.
void StockShelvesBot::Finish(bool ok, const std::string& line) {
    ReleaseStick();
    Log::Info(line);
    done_ = true;
    failed_ = !ok;
    if (!ok) failure_ = line;
    step_ = Step::Done;
    if (quitWhenDone) Engine::Current()->Quit();
}

void StockShelvesBot::Stand() { ReleaseStick(); }

// Takes over the given route only while it holds none, so the routes callers rebuild every frame
// are ignored until SetStep clears the old one. After arrival it keeps returning true, which lets
// a step wait on the spot for something else.
bool StockShelvesBot::Walk(const std::vector<Vec3>& route) {
    if (route_.empty()) {
        route_ = route;
        waypoint_ = 0;
    }
    const Player* player = Player::Instance.get();
    // Corners count as reached at twice the radius, the last point at the plain one: with 0.3 that
    // is 0.6 and 0.3. The loop can pass several points in one frame.
    while (waypoint_ < route_.size() &&
           math::GroundDistance(route_[waypoint_], player->transform().position()) < arriveRadius * (waypoint_ + 1 < route_.size() ? 2.0f : 1.0f))
        ++waypoint_;
    if (waypoint_ >= route_.size()) {
        Stand();
        return true;
    }
    SteerTowards(route_[waypoint_], 1e-4f);
    return false;
}

Vec3 StockShelvesBot::PileSpot() const {
    const StackArea* pile = artistArea_ ? artistArea_->artist_stackArea.get() : nullptr;
    return pile ? pile->transform().position() : Vec3(0);
}

// From anywhere in the shop to a point at the back (the pile) or at the front row of shelf
// groups, through the left-hand aisle.
std::vector<Vec3> StockShelvesBot::RouteTo(const Vec3& goal) const {
    const Vec3 at = Player::Instance->transform().position();
    const bool toBack = goal.z > kShopBackZ;
    const bool fromBack = at.z > kShopBackZ;
    // Both ends at the back yield no waypoints, so the player goes straight to the goal; both ends
    // in front still go by way of kAisleFront.
    std::vector<Vec3> route = AisleWaypoints(at, goal);
    if (!toBack && !fromBack) route = {kAisleFront};
    // The goal is added in every case, so a route is never empty; Walk reads an empty one as no
    // route yet.
    route.push_back(goal);
    return route;
}

// The share is rounded up so that the groups together can take everything: 6 paintings on 2 groups
// give (6 + 2 - 1) / 2 = 3 each, 7 give 4. groupsToStock must be at least 1, as it is the divisor.
ShelfParent* StockShelvesBot::NextGroup() const {
    // Fill the open groups in turn, nearest the aisle first, until each got its share.
    const int share = (paintingsToShelve + groupsToStock - 1) / groupsToStock;
    std::vector<ShelfParent*> open;
    for (ShelfParent* g : FindObjectsOfType<ShelfParent>())
        if (g->IsUnlocked()) open.push_back(g);
    // The turn order follows the object names, which also key perGroup_, so names must differ
    // between groups.
    std::sort(open.begin(), open.end(), [](auto* a, auto* b) { return a->gameObject().name < b->gameObject().name; });
    for (ShelfParent* g : open) {
        auto it = perGroup_.find(g->gameObject().name);
        if ((it == perGroup_.end() ? 0 : it->second) < share) return g;
    }
    // Once all open groups have their share, the first one is named again; null means that no
    // group is open.
    return open.empty() ? nullptr : open.front();
}

// Compares this frame with the last one and returns false when the step must not run. The order
// matters: drops and customers' takes are added to the totals before the balance at the end is
// tested.
bool StockShelvesBot::Check() {
    const Player* player = Player::Instance.get();
    PlayerStackManager* stack = StackOf(player);
    if (!stack) return false;
    const float now = static_cast<float>(Engine::Current()->time().time);
    // The stack on the back.
    int onBack = 0;
    if (stack->stackParent)
        for (Transform* child : stack->stackParent->transform().children())
            if (child->gameObject().GetComponent<StackBox>()) ++onBack;
    const int carried = stack->carriedCount();
    if (onBack != carried) {
        Finish(false, "bot: failed: carrying " + std::to_string(carried) + " but " + std::to_string(onBack) + " on the back");
        return false;
    }
    // Takes and drops, as the carried count changes; customers' takes, as slots empty.
    if (carried > lastCarried_) {
        taken_ += carried - lastCarried_;
        Log::Info("bot: took a painting (carrying " + std::to_string(carried) + ")");
    }
    if (carried < lastCarried_) {
        const ShelfInteractionArea* area = stack->playerInteractionDetector
                                               ? stack->playerInteractionDetector->shelfInteractionArea<ShelfInteractionArea>()
                                               : nullptr;
        // The drop is credited to the group whose area the player is in, since the walk may cross
        // another group's area before reaching target_, which is only the fallback.
        ShelfParent* group = area && area->shelfParent ? area->shelfParent.get() : target_.get();
        shelved_ += lastCarried_ - carried;
        if (group) {
            perGroup_[group->gameObject().name] += lastCarried_ - carried;
            lastDropAt_[group] = now;
        }
        Log::Info("bot: put a painting on " + (group ? group->gameObject().name : std::string("?")) + " (" + Counts() +
                  "; carrying " + std::to_string(carried) + ")");
    }
    lastCarried_ = carried;
    int onShelves = 0;
    for (ShelfParent* g : FindObjectsOfType<ShelfParent>()) {
        for (Shelf* s : g->gameObject().GetComponentsInChildren<Shelf>()) {
            // A slot seen for the first time starts as not occupied, so only a change from filled
            // to empty between two frames counts as a customer's take.
            bool& was = occupied_[s];
            if (was && s->isEmpty) ++customerTakes_;
            was = !s->isEmpty;
        }
        onShelves += g->occupiedCount();
        if (!g->IsUnlocked() || !g->shelfCapacityText) continue;
        auto drop = lastDropAt_.find(g);
        // For 0.2 seconds after a drop the text may lag behind the slots, so only the text
        // comparison is put off; the slots above are counted regardless.
        if (drop != lastDropAt_.end() && now - drop->second < kHopSeconds) continue;
        const std::string expected = std::to_string(g->occupiedCount()) + "/" + std::to_string(g->slotCount());
        if (g->shelfCapacityText->text != expected) {
            Finish(false, "bot: failed: " + g->gameObject().name + " shows " + g->shelfCapacityText->text + " holding " + expected);
            return false;
        }
    }
    // For example, 6 taken with 2 in hand means 4 shelved, and if customers took 1 of those, 3
    // must still lie on the shelves: 6 = 2 + 4 and 4 = 3 + 1.
    if (taken_ != carried + shelved_ || shelved_ != onShelves + customerTakes_) {
        Finish(false, "bot: failed: took " + std::to_string(taken_) + ", carrying " + std::to_string(carried) + ", shelved " +
                          std::to_string(shelved_) + ", on shelves " + std::to_string(onShelves) + ", taken by customers " +
                          std::to_string(customerTakes_));
        return false;
    }
    ++checkedFrames_;
    return true;
}

void StockShelvesBot::Update() {
    if (done_) return;
    Player* player = Player::Instance.get();
    PlayerStackManager* stack = StackOf(player);
    // Without a player or stack the bot just waits, and the step's time does not run.
    if (!player || !stack) return;
    const int before = stack->carriedCount();
    if (!Check()) return;
    stepTime_ += Time::deltaTime();
    if (stepTime_ > giveUpSeconds) {
        Finish(false, "bot: failed: stuck (wallet " + std::to_string(player->wallet()) + ", carrying " + std::to_string(before) + ")");
        return;
    }
    switch (step_) {
        case Step::BuyArtist:
            if (!artistArea_) return Finish(false, "bot: failed: no artist area");
            // The pile lies inside the area: standing there pays the area down, then takes.
            if (Walk(RouteTo(PileSpot())) && artistArea_->IsUnlocked()) {
                Log::Info("bot: bought " + artistArea_->gameObject().name + ", wallet " + std::to_string(player->wallet()));
                // Reached only when the player has arrived and the area is paid off; until then
                // the bot stands in the area and the step time runs on.
                SetStep(secondGroup_ ? Step::BuyShelf : Step::ToPile);
            }
            return;
        case Step::BuyShelf:
            if (!secondGroup_ || secondGroup_->IsUnlocked()) {
                if (secondGroup_) Log::Info("bot: bought " + secondGroup_->gameObject().name + ", wallet " + std::to_string(player->wallet()));
                SetStep(Step::ToPile);
                return;
            }
            // The result is not needed: the bot stays in the zone after arriving, and the step
            // ends through the unlock test above.
            Walk(RouteTo(ZoneOf(*secondGroup_)));
            return;
        case Step::ToPile:
            if (Walk(RouteTo(PileSpot()))) SetStep(Step::Take);
            return;
        case Step::Take: {
            Stand();
            // The last trip may be smaller: with room for 4 and 3 of 6 already shelved, it waits
            // for min(4, 3) = 3 paintings.
            const int want = std::min(stack->Capacity(), paintingsToShelve - shelved_);
            if (stack->carriedCount() >= want) {
                target_ = NextGroup();
                if (!target_) return Finish(false, "bot: failed: no open shelf group");
                SetStep(Step::ToShelf);
            }
            return;
        }
        case Step::ToShelf:
            if (Walk(RouteTo(ZoneOf(*target_)))) SetStep(Step::Drop);
            return;
        case Step::Drop: {
            Stand();
            // Both conditions are needed, so that nothing is left in hand when the run is judged.
            if (shelved_ >= paintingsToShelve && stack->carriedCount() == 0) {
                int stocked = 0;
                // Counts the groups that got at least one painting, since reaching the total on a
                // single group does not meet groupsToStock.
                for (const auto& [name, n] : perGroup_) stocked += n > 0 ? 1 : 0;
                if (stocked < groupsToStock)
                    return Finish(false, "bot: failed: only " + std::to_string(stocked) + " shelf groups stocked");
                return Finish(true, "bot: stocked " + std::to_string(shelved_) + " paintings on " + std::to_string(stocked) +
                                        " shelf groups (" + Counts() + "), " + std::to_string(customerTakes_) +
                                        " taken by customers");
            }
            // Empty hands before the goal is met mean another trip; with paintings left and a free
            // slot, the bot stands still while the drops go on.
            if (stack->carriedCount() == 0) {
                SetStep(Step::ToPile);
            } else if (target_ && !target_->gameObject().GetComponentInChildren<ShelfInteractionArea>()->FirstFreeShelf()) {
                target_ = NextGroup();  // this group is full: on to the next
                SetStep(Step::ToShelf);
            }
            return;
        }
        case Step::Done:
            return;
    }
}

// No fields are bound here, so the settings keep their defaults unless code sets them.
static TypeRegistrar reg([] { TypeRegistry::Register<StockShelvesBot>("StockShelvesBot"); });

}  // namespace easel::game
