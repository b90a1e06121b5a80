#pragma once
// A scripted player for headless runs and play tests: it paints a picture in the open draw
// area and sells it to a VIP, through the same inputs a player uses (the joystick, the finger
// on the canvas, presses on the buttons, closing the test advert). In order:
//   walk onto the open draw area and stand still until the drawing starts;
//   paint strokes in black, then tap the rainbow colour, watch the advert to its end and
//   paint in rainbow ink (in black when no advert is to be had); tap OK;
//   wait for the first VIP to open its offer zone and walk in (serving the cash desk while
//   the draw area waits for the desk's line to clear before it calls its VIPs); ask for more
//   once, then accept; serve the cash desk until the VIP has paid; walk onto the gold pile.
// Its pauses are game seconds, not frames, so a round takes the same game time at any frame
// rate. An offer that opens in front of it on the way to the draw area (a VIP of an earlier
// picture whose zone it crossed) is answered first, as it freezes the player until then.
// One debug line per step ("bot: ..."); at the end "bot: sold the painting for P coins,
// wallet W" (or "bot: gave up: <why>"), then it asks the application to quit when
// quitWhenDone is set.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "player/PathSteering.h"

namespace easel::game {

class DrawArea;
class CustomerAI;
class CoinParent;
class CashierInteractionArea;

class DrawingBot : public Behaviour {
public:
    enum class Step : int { WalkToArea, WaitForCanvas, Paint, WaitForVip, Haggle, Serve, Collect, Done };

    bool quitWhenDone = true;
    bool watchAdverts = true;     // false: the whole picture in black, the rainbow colour never tapped
    float giveUpSeconds = 90.0f;  // one step taking longer than this fails the run
    float noAreaSeconds = 90.0f;  // with no draw area open for this long it gives up

    Step step() const { return step_; }
    bool done() const { return step_ == Step::Done; }
    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }  // why it gave up, when it did
    int pixelsPainted() const { return pixels_; }
    int agreedPrice() const { return agreed_; }
    int walletBeforeSale() const { return walletBefore_; }

    // Paints in this draw area, whose drawing turn has already begun (the player stands in it),
    // instead of walking to a free one.
    void PaintIn(DrawArea& area);
    // Answers the offer `vip` is making now (its zone was entered on another errand): asks
    // for more once, accepts, serves the desk and collects the gold.
    void HaggleWith(CustomerAI& vip);
    // The VIP whose offer is on screen in front of the player, or none.
    static CustomerAI* OfferOnScreen();

    void Update() override;

private:
    using Handler = void (DrawingBot::*)();
    void WalkToArea();
    void WaitForCanvas();
    void Paint();
    void WaitForVip();
    void Haggle();
    void Serve();
    void Collect();
    void DoneStep() {}

    void SetStep(Step next, const std::string& line);
    void Fail(const std::string& why);
    // A press and release over an interface object's rectangle, spread over frames.
    bool Tap(const std::string& objectName);
    bool TapDone();
    // The desk's serving zone while it is shown (found once: the level's desk stays).
    CashierInteractionArea* Desk();

    Step step_ = Step::WalkToArea;
    bool failed_ = false;
    std::string failure_;
    float stepTime_ = 0;
    Ref<DrawArea> area_;
    Ref<CustomerAI> vip_;
    Ref<CashierInteractionArea> desk_;
    Ref<CoinParent> gold_;  // the VIP's payment, until it is collected
    int frame_ = 0;      // frames within the current phase of a step
    float phaseTime_ = 0;
    PathSteering walk_;  // walks along the walking mesh's path, around shelves and walls  // game seconds since the current phase's first frame
    int phase_ = 0;
    int pixels_ = 0;
    int agreed_ = 0;
    int walletBefore_ = 0;
    int tapFrames_ = -1;  // frames left of a running tap, -1 when none
    static constexpr int kRainbowTaps = 1;  // taps on the rainbow colour after the first
    int rainbowTaps_ = 0;
};

}  // namespace easel::game
