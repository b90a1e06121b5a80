#pragma once
// A scripted new player for headless runs and play tests: on a fresh game it does what the
// first-time guide shows, through the same inputs a player uses. In order:
//   sell a first drawing (a DrawingBot: walk onto the open draw area, paint, haggle, serve the
//   desk, collect the gold pile);
//   follow the guide's arrow to the first artist area and stand on it until it is bought;
//   wait for the arrow over its pile and take the first painting;
//   follow the arrow to the first shelf group and put the painting there;
//   wait for a customer at the desk and follow the arrow there; serve and collect the coins;
//   sell more drawings (serving the desk and collecting between them) until the guide shows
//   the upgrade stand; walk onto the stand.
// Every arrow it sees is logged ("bot: the guide points at the <place>") and kept in
// arrowsSeen(); "bot: gave up: <why>" when a step takes longer than giveUpSeconds. It asks
// the application to quit when done if quitWhenDone is set.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"

namespace easel::game {

class DrawingBot;
class GuideArrow;

class GuideBot : public Behaviour {
public:
    enum class Step : int { Sell, BuyArtist, TakePainting, StockShelf, ServeDesk, MoreSales, VisitStand, Done };

    bool quitWhenDone = true;
    float giveUpSeconds = 120.0f;  // one step taking longer than this fails the run

    Step step() const { return step_; }
    bool done() const { return step_ == Step::Done; }
    bool failed() const { return failed_; }
    int sales() const { return sales_; }
    // The places the guide's arrows pointed at, in the order they appeared: "draw area",
    // "offer zone", "artist area", "pile", "shelf group", "desk".
    const std::vector<std::string>& arrowsSeen() const { return arrowsSeen_; }

    void Update() override;

private:
    void SetStep(Step next, const std::string& line);
    void Fail(const std::string& why);
    void WatchArrows();
    // The live arrow over a place of this kind, or none.
    GuideArrow* ArrowAt(const std::string& place) const;
    // Walks straight to `goal`, stepping round locked plain areas on the way; true once within `radius`.
    bool SteerClear(const Vec3& goal, float radius);
    // Walks to `goal` through the aisles (round the shelf stands); true once within `radius`.
    bool WalkTo(const Vec3& goal, float radius);
    // Runs a sale with a DrawingBot; true once it has sold.
    bool Sale();
    // Serves the desk and collects the coins; true when nobody waits to pay and nothing is
    // left to collect.
    bool ServeAndCollect();

    void SellStep();
    void BuyArtistStep();
    void TakePaintingStep();
    void StockShelfStep();
    void ServeDeskStep();
    void MoreSalesStep();
    void VisitStandStep();

    Step step_ = Step::Sell;
    bool failed_ = false;
    float stepTime_ = 0;
    int sales_ = 0;
    static constexpr int kSaleRetries = 3;
    int retries_ = 0;
    Ref<DrawingBot> drawing_;
    Ref<GameObject> goal_;  // the place of the current step
    std::vector<std::string> arrowsSeen_;
    std::vector<Ref<GuideArrow>> known_;
    std::vector<Vec3> route_;
    std::size_t waypoint_ = 0;
};

}  // namespace easel::game
