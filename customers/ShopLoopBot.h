#pragma once
// A scripted shopkeeper for headless runs and play tests: it drives the on-screen joystick
// (as a finger would) to keep the shop loop going: it collects coin piles, serves the desk
// (once a short queue has formed, or a customer has waited a while), carries paintings from
// the artists' piles to free shelf slots, and, while the shop has no artist or no open shelf
// group, buys the cheapest one it can afford. Between errands it stands at the desk. One
// debug line per errand ("bot: take from ...", "bot: stock ...", "bot: serve", "bot:
// collect", "bot: buy ..."). With runSeconds > 0 it asks the application to quit after that
// much game time.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"

namespace easel::game {

class ShopLoopBot : public Behaviour {
public:
    enum class Errand { None, Collect, Serve, Stock, Take, Buy, Wait };

    float runSeconds = 0;          // game seconds before quitting; 0 runs for ever
    float arriveRadius = 0.3f;     // world units from an errand's standing place
    float serveSeconds = 12;       // longest stay at the desk for one customer
    int queueBeforeServing = 3;    // serves once this many customers stand at the desk,
    float waitBeforeServing = 6;   // or once one of them has stood there this long (seconds)
    float errandSeconds = 25;      // longest any errand may take before it is dropped

    Errand errand() const { return errand_; }
    int errandsRun(Errand e) const { return counts_[static_cast<int>(e)]; }

    void Start() override;
    void Update() override;

private:
    void Decide();
    bool Done() const;
    void Steer(const Vec3& goal);
    void Begin(Errand e, const Vec3& goal, const std::string& line);
    Vec3 Goal() const;

    Errand errand_ = Errand::None;
    Ref<Object> target_;           // the pile, shelf area, locked area or coin pile of the errand
    Vec3 goal_{0};
    float elapsed_ = 0;
    float started_ = 0;
    Vec3 lastPos_{0};
    float still_ = 0;              // seconds without progress while walking
    float sidestep_ = 0;           // seconds left of a sidestep around something in the way
    float sideSign_ = 1;
    int counts_[7] = {};
};

}  // namespace easel::game
