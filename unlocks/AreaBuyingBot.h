#pragma once
// A scripted player for headless runs and play tests: it drives the on-screen joystick
// (Input::FeedJoystick, as a finger would) to walk the player onto each locked plain area
// of the scene in turn, nearest first, along the walking mesh's path round the furniture
// (player/PathSteering), and stands there until the area is bought. The upgrade stand's
// canvas, opened by a walk across the stand, it closes as a player does. It
// reports as it goes, one debug line each:
//   "bot: walking to <area> (price P, wallet W)"
//   "bot: <area> price P, wallet W"          after every payment
//   "bot: bought <area>, wallet W"
//   "bot: every plain area is bought, wallet W"   or   "bot: cannot buy <area>: wallet W, price P"
// and then asks the application to quit when quitWhenDone is set.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "player/PathSteering.h"

namespace easel::game {

class Area;
class Upgrade;

class AreaBuyingBot : public Behaviour {
public:
    bool quitWhenDone = true;
    float arriveRadius = 0.35f;   // world units from the centre of an area's interaction zone
    float giveUpSeconds = 20.0f;  // standing on an area without a payment for this long fails

    bool done() const { return done_; }
    bool failed() const { return failed_; }
    int bought() const { return bought_; }

    void Update() override;

private:
    Area* NextTarget() const;
    void Finish(bool ok, const std::string& line);

    Ref<Area> target_;
    PathSteering walk_;
    Ref<Upgrade> stand_;
    int lastPrice_ = -1;
    int lastWallet_ = -1;
    float stuck_ = 0;
    int bought_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

}  // namespace easel::game
