#pragma once
// The offline advertising client: it serves test adverts so the game runs without a
// mediation service.
//
// Time is game time given to Tick(dt), never the wall clock, so tests drive it exactly.
//  - Initialize: `initialized` is raised by the first Tick at or after the initialisation
//    delay (0 by default: the next Tick).
//  - A load completes loadDelay seconds after it was asked for (1 s by default), with
//    `loaded`, or with `loadFailed` (NoFill) while loads are set to fail. A load asked for
//    while one of the same unit is pending or an advert of it is ready is ignored. A load
//    that completes before initialisation finished fails with NotInitialized; a load of an
//    empty unit identifier fails with InvalidAdUnit at the next Tick.
//  - Show of a ready interstitial or rewarded advert puts it on screen: showing() tells
//    which; `displayed` and then `revenuePaid` are raised at the next Tick. The front end
//    draws the test advert while IsShowing() and calls Close() when the player closes it:
//    a rewarded advert then raises `rewardReceived` and both raise `hidden`. Show without a
//    ready advert, or while another advert is showing, raises `displayFailed`.
//  - A banner loads like the other units after CreateBanner; it is on screen while it is
//    loaded and shown (IsBannerVisible). A failed banner load is retried by the client
//    itself every bannerRetryDelay seconds (mediation clients refresh banners on their own).
// Events are queued and raised in the order they arose, from Tick only; events queued by
// handlers during a Tick are raised by the next Tick.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "platform/clients/AdvertisingClient.h"

namespace easel {

class LocalAdvertisingClient : public AdvertisingClient {
public:
    static constexpr const char* kNetworkName = "Local test adverts";

    void Initialize(std::string_view sdkKey) override;
    bool IsInitialized() const override { return initialized_; }

    void LoadInterstitial(const std::string& adUnitId) override { Load(AdFormat::Interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const override {
        return IsReady(AdFormat::Interstitial, adUnitId);
    }
    void ShowInterstitial(const std::string& adUnitId) override { Show(AdFormat::Interstitial, adUnitId); }

    void LoadRewardedAd(const std::string& adUnitId) override { Load(AdFormat::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const override {
        return IsReady(AdFormat::Rewarded, adUnitId);
    }
    void ShowRewardedAd(const std::string& adUnitId) override { Show(AdFormat::Rewarded, adUnitId); }

    void CreateBanner(const std::string& adUnitId, BannerPosition position, Color background) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;

    void Tick(float dt) override;

    // --- test controls and front-end hooks ---
    void SetInitializationDelay(float seconds) { initDelay_ = seconds < 0 ? 0 : seconds; }
    void SetLoadDelay(float seconds) { loadDelay_ = seconds < 0 ? 0 : seconds; }
    float loadDelay() const { return loadDelay_; }
    // While on, every load (pending ones included, when they complete) fails with `code`.
    void SetFailLoads(bool fail, AdErrorCode code = AdErrorCode::NoFill) {
        failLoads_ = fail;
        failCode_ = code;
    }
    // While on, Show of a ready advert uses it up and raises displayFailed (DisplayFailed).
    void SetFailDisplays(bool fail) { failDisplays_ = fail; }
    void SetBannerRetryDelay(float seconds) { bannerRetryDelay_ = seconds < 0 ? 0 : seconds; }
    void SetReward(AdReward reward) { reward_ = std::move(reward); }
    void SetRevenuePerImpression(double dollars) { revenue_ = dollars; }

    // The interstitial or rewarded advert on screen, if any.
    bool IsShowing() const { return showing_.has_value(); }
    const std::optional<AdInfo>& showing() const { return showing_; }
    // The player closes the advert on screen; false when none is showing.
    bool Close();
    // The player taps the advert on screen; false when none is showing.
    bool Click();
    // The player taps a visible banner; false when it is not visible.
    bool ClickBanner(const std::string& adUnitId);

    bool IsBannerVisible(const std::string& adUnitId) const;
    // The unit ids of every banner on screen now, for the front end to draw.
    std::vector<std::string> VisibleBanners() const;
    // Where and on what background a created banner is drawn; none if not created.
    std::optional<std::pair<BannerPosition, Color>> BannerPlacement(const std::string& adUnitId) const;

    const std::string& sdkKey() const { return sdkKey_; }
    int loadRequests(AdFormat format) const { return loadRequests_[static_cast<int>(format)]; }
    int shows(AdFormat format) const { return shows_[static_cast<int>(format)]; }
    double time() const { return now_; }
    std::size_t pendingEvents() const { return queue_.size(); }

private:
    enum class UnitState { Idle, Loading, Ready };
    struct Unit {
        UnitState state = UnitState::Idle;
        double due = 0;  // when a load completes
        // Banners only:
        bool created = false;
        bool shown = false;
        bool revenueReported = false;  // for the current loaded banner
        BannerPosition position = BannerPosition::BottomCenter;
        Color background{0, 0, 0, 1};
    };
    using Key = std::pair<int, std::string>;

    void Load(AdFormat format, const std::string& adUnitId);
    bool IsReady(AdFormat format, const std::string& adUnitId) const;
    void Show(AdFormat format, const std::string& adUnitId);
    AdInfo Info(AdFormat format, const std::string& adUnitId) const;
    void Post(std::function<void()> event) { queue_.push_back(std::move(event)); }
    void MaybeReportBannerRevenue(const std::string& adUnitId, Unit& unit);
    Unit* Find(AdFormat format, const std::string& adUnitId);
    const Unit* Find(AdFormat format, const std::string& adUnitId) const;

    std::map<Key, Unit> units_;
    std::deque<std::function<void()>> queue_;
    std::optional<AdInfo> showing_;
    std::string sdkKey_;
    bool initStarted_ = false;
    bool initialized_ = false;
    double initDue_ = 0;
    double now_ = 0;
    float initDelay_ = 0;
    float loadDelay_ = 1.0f;
    float bannerRetryDelay_ = 30.0f;
    bool failLoads_ = false;
    AdErrorCode failCode_ = AdErrorCode::NoFill;
    bool failDisplays_ = false;
    AdReward reward_{"Reward", 1};
    double revenue_ = 0;
    int loadRequests_[3] = {0, 0, 0};
    int shows_[3] = {0, 0, 0};
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // see Tick
};

}  // namespace easel
