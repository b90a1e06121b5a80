#pragma once
// A scripted shopkeeper for headless runs and play tests: it drives the on-screen joystick
// (as a finger would) to keep the shop loop going: it collects coin piles, serves the desk
// (once a short queue has formed, or a customer has waited a while), carries paintings from
// the artists' piles to free shelf slots, and, while the shop has no artist or no open shelf
// group, buys the cheapest one it can afford. Between errands it stands at the desk. One
// debug line per errand ("bot: take from ...", "bot: stock ...", "bot: serve", "bot:
// collect", "bot: buy ..."). With runSeconds > 0 it asks the application to quit after that
// much game time.
//
// With keepBuying (the whole-level player) it goes on once the shop has its first artist and
// shelf group: before carrying more it buys the cheapest affordable thing on show (a locked
// artist area, shelf group or draw area, a plain area with buyPlainAreas, or a hire or upgrade
// at the stand, where it presses the canvas buttons as a finger would, then the close button),
// and, once the wallet covers the gate, stands on the gate until it is paid and the level is
// won. Then it stands still ("bot: gate paid after ... s"); with quitOnWin it asks the
// application to quit. It walks along the navigation mesh's path, and closes the upgrade
// canvas when it opened it only in passing.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "player/PathSteering.h"
#include "unlocks/Upgrade.h"

namespace easel::game {



class ShopLoopBot : public Behaviour {
public:
    enum class Errand { None, Collect, Serve, Stock, Take, Buy, Wait, Upgrade, Gate, Draw };
    static constexpr int kErrands = 10;

    float runSeconds = 0;          // game seconds before quitting; 0 runs for ever
    float arriveRadius = 0.3f;     // world units from an errand's standing place
    float serveSeconds = 12;       // longest stay at the desk for one customer
    int queueBeforeServing = 3;    // serves once this many customers stand at the desk,
    float waitBeforeServing = 6;   // or once one of them has stood there this long (seconds)
    float errandSeconds = 25;      // longest any errand may take before it is dropped
    bool keepBuying = false;       // the whole-level player: areas, staff, upgrades, the gate
    bool buyStaff = false;         // hires the cashier and the assistants at the stand too
    bool buyUpgrades = true;       // buys capacity, charging speed and staff upgrades at the stand
    bool quitOnWin = false;        // asks the application to quit once the level is won
    // Paints for VIPs (a whole round: paint, haggle, serve, collect) when there is nothing to
    // collect, serve, carry or buy, and with keepBuying before taking more paintings once the
    // hired cashier serves the desk and an assistant carries, or once a picture's base value
    // (the level's moneyMin) is at least paintFirstFrom coins; at a start with an empty wallet
    // and no artist yet it is the only way to the first coins. The painting player lives above this layer, so it is handed
    // in: paintForVip(false) starts a round when a draw area is free and returns how the round
    // stands (asked every frame until it is over), or returns nothing when no area is free;
    // paintForVip(true) only takes over a drawing turn that began under the player (a draw
    // area bought by standing on it opens beneath it) or a VIP's offer opened in passing
    // (both hide the joystick until they are answered).
    enum class Round { Running, Sold, Failed };
    std::function<std::function<Round()>(bool turnBegun)> paintForVip;
    // A round of about 25 s fetches some 0.9 moneyMin with the rainbow ink (an advert), where
    // carrying earns 40 to 60 coins meanwhile (the desk's line caps the customers): from 150
    // painting pays better. 0: only when the staff runs the shop.
    int paintFirstFrom = 150;
    bool buyPlainAreas = false;    // with keepBuying: plain areas (decoration, space) too, once every
                                   // artist paints and (with buyStaff) the cashier is hired
    // The upgrade stand is shown by the guide after the first picture sold in a draw area; this
    // player never paints, so it shows the stand itself at its start when set.
    bool showUpgradeStand = false;

    // Game seconds from the bot's start to the win; negative until then.
    float secondsToWin() const { return wonAfter_; }
    // Purchases pressed on the upgrade canvas that took coins.
    int standPurchases() const { return standPurchases_; }

    // Game seconds with nothing to do: nothing to collect, serve, carry or paint and nothing
    // the wallet pays for (waiting for money).
    float idleSeconds() const { return idle_; }
    // Pictures painted and sold to a VIP.
    int drawingsSold() const { return drawingsSold_; }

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
    bool DecideMore(int wallet);
    bool VisitStand(int wallet);
    bool StartDrawing(bool turnBegun = false);
    bool PayTheGate(int wallet);
    void PressOnCanvas();
    void CloseCanvas();

    Errand errand_ = Errand::None;
    Ref<Object> target_;           // the pile, shelf area, locked area or coin pile of the errand
    Vec3 goal_{0};
    float elapsed_ = 0;
    float lastPayment_ = 0;        // elapsed_ at the last coin paid into the area of a Buy errand
    int lastPrice_ = 0;            // that area's price then
    float started_ = 0;
    PathSteering steering_;        // the walk of the current errand
    int counts_[kErrands] = {};
    float pressWait_ = 0;          // seconds until the next press on the canvas
    int pressesLeft_ = 0;          // presses left for this visit to the stand
    bool canvasSeen_ = false;      // the canvas opened during this visit
    int walletBeforePress_ = -1;
    Ref<Upgrade> stand_;           // the upgrade stand, found once
    Ref<GameObject> pressed_;      // the button pressed last, until its effect on the wallet is seen
    std::vector<Ref<GameObject>> refused_;  // buttons that took nothing this visit
    std::vector<Ref<Object>> unreachable_;  // areas it failed to pay down, coin piles it walked to in vain
    bool closed_ = false;          // the bot pressed the close button this visit
    int standPurchases_ = 0;
    float wonAfter_ = -1;
    float idle_ = 0;
    bool startingMoney_ = false;   // the Collect errand takes a level's starting money
    float collectedAt_ = -1;       // elapsed_ when that pile was taken; -1 before
    float walletRose_ = 0;         // elapsed_ at the last coin of it that landed
    int collectWallet_ = 0;
    int drawingsSold_ = 0;
    std::function<Round()> round_;  // the painting round of a Draw errand, while it runs
};

}  // namespace easel::game
