#pragma once
// A scripted player for headless runs and play tests: it buys the cheapest artist area and a
// second shelf group, then carries paintings from that artist's pile to the open shelf groups,
// a full stack (or what the pile gives) at a time, until `paintingsToShelve` paintings lie on
// `groupsToStock` groups. It walks by the on-screen joystick (as a finger would) along a few
// waypoints through the aisles, and stands still where it takes, drops and pays.
//
// Every frame it checks what a player would see: the stack on the back holds as many
// paintings as the player carries, every unlocked group's text reads its occupied slots (once
// the painting's hop has ended), and no painting is lost: taken = carried + shelved, and
// shelved = on the shelves + taken by customers. It reports, one debug line each:
//   "bot: bought <area>, wallet W"
//   "bot: took a painting (carrying C)"
//   "bot: put a painting on <group> (<group> t1, ...; carrying C)"
//   "bot: stocked N paintings on G shelf groups"  or  "bot: failed: <why>"
// and then asks the application to quit when quitWhenDone is set.
#include <map>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"

namespace easel::game {

class ArtistAreaParent;
class ShelfParent;
class LockedArea;
class PlayerStackManager;

class StockShelvesBot : public Behaviour {
public:
    bool quitWhenDone = true;
    int paintingsToShelve = 6;
    int groupsToStock = 2;
    float arriveRadius = 0.3f;    // world units from a waypoint
    float giveUpSeconds = 90.0f;  // one leg of the plan taking longer than this fails

    bool done() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }
    int taken() const { return taken_; }
    int shelved() const { return shelved_; }
    int takenByCustomers() const { return customerTakes_; }
    // Paintings the bot put on each group, by the group's object name.
    const std::map<std::string, int>& shelvedPerGroup() const { return perGroup_; }
    // Frames on which every check held.
    int checkedFrames() const { return checkedFrames_; }

    void Start() override;
    void Update() override;

private:
    enum class Step { BuyArtist, BuyShelf, ToPile, Take, ToShelf, Drop, Done };
    void SetStep(Step step);
    void Finish(bool ok, const std::string& line);
    bool Walk(const std::vector<Vec3>& route);  // true once at the last point
    void Stand();
    bool Check();
    std::vector<Vec3> RouteTo(const Vec3& goal) const;
    ShelfParent* NextGroup() const;
    Vec3 PileSpot() const;

    Step step_ = Step::BuyArtist;
    Ref<ArtistAreaParent> artistArea_;
    Ref<ShelfParent> secondGroup_;
    Ref<ShelfParent> target_;
    std::vector<Vec3> route_;
    std::size_t waypoint_ = 0;
    float stepTime_ = 0;
    int taken_ = 0, shelved_ = 0, customerTakes_ = 0, lastCarried_ = 0, checkedFrames_ = 0;
    std::map<std::string, int> perGroup_;
    std::map<const void*, bool> occupied_;       // slot -> held a painting last frame
    std::map<const void*, float> lastDropAt_;    // group -> time of the last drop
    bool done_ = false, failed_ = false;
    std::string failure_;
};

}  // namespace easel::game
