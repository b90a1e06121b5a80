/*
 * Simulates an advert service as a small state machine per unit, keyed by format and unit
 * identifier, driven by a clock that only Tick advances. Requests change the state at once but
 * merely queue closures for their events; Tick completes whatever is due and then runs the queue.
 * Handlers therefore see state that may have moved on since their event was queued. The queue is
 * first in, first out, so the order of the Post calls is the order listeners observe.
 */
#include "platform/clients/LocalAdvertisingClient.h"

#include <memory>

namespace easel {
namespace {
// Game time is summed from float frame times; a load due at 1 s must complete on the
// frame that reaches 1 s even when fifty 0.02 s steps add up to 0.99999994.
constexpr double kTimeSlack = 1e-6;
}  // namespace

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
    }
    // Reached only by a value outside the enumeration; with no default case, compilers can warn
    // when a new format is left out.
    return "unknown";
}

const char* AdErrorCodeName(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::Unspecified: return "Unspecified";
        case AdErrorCode::NoFill: return "NoFill";
        case AdErrorCode::NetworkError: return "NetworkError";
        case AdErrorCode::NetworkTimeout: return "NetworkTimeout";
        case AdErrorCode::NotInitialized: return "NotInitialized";
        case AdErrorCode::AdNotReady: return "AdNotReady";
        case AdErrorCode::AdAlreadyShowing: return "AdAlreadyShowing";
        case AdErrorCode::InvalidAdUnit: return "InvalidAdUnit";
        case AdErrorCode::DisplayFailed: return "DisplayFailed";
    }
    return "Unspecified";
}

void LocalAdvertisingClient::Initialize(std::string_view sdkKey) {
    if (initStarted_) return;
    initStarted_ = true;
    sdkKey_ = std::string(sdkKey);
    // The delay is read here, so changing it afterwards does not move an initialisation already
    // under way.
    initDue_ = now_ + initDelay_;
}

// Looks up without inserting, unlike the operator[] used by Load and CreateBanner, so queries
// never create units. Map nodes do not move on insertion, so the pointer stays valid when other
// units are added.
LocalAdvertisingClient::Unit* LocalAdvertisingClient::Find(AdFormat format, const std::string& adUnitId) {
    auto it = units_.find(Key{static_cast<int>(format), adUnitId});
    return it == units_.end() ? nullptr : &it->second;
}

const LocalAdvertisingClient::Unit* LocalAdvertisingClient::Find(AdFormat format, const std::string& adUnitId) const {
    auto it = units_.find(Key{static_cast<int>(format), adUnitId});
    return it == units_.end() ? nullptr : &it->second;
}

AdInfo LocalAdvertisingClient::Info(AdFormat format, const std::string& adUnitId) const {
    return AdInfo{adUnitId, format, kNetworkName, revenue_};
}

void LocalAdvertisingClient::Load(AdFormat format, const std::string& adUnitId) {
    // Counts requests, not loads: an empty identifier or a unit that is already loading adds one
    // too, while a banner's automatic retry does not pass through here.
    ++loadRequests_[static_cast<int>(format)];
    if (adUnitId.empty()) {
        Post([this, format] {
            events(format).loadFailed.Raise(std::string(), AdError{AdErrorCode::InvalidAdUnit, "empty ad unit id"});
        });
        return;
    }
    Unit& u = units_[Key{static_cast<int>(format), adUnitId}];
    if (u.state != UnitState::Idle) return;  // already loading or ready
    u.state = UnitState::Loading;
    u.due = now_ + loadDelay_;
}

bool LocalAdvertisingClient::IsReady(AdFormat format, const std::string& adUnitId) const {
    const Unit* u = Find(format, adUnitId);
    return u && u->state == UnitState::Ready;
}

void LocalAdvertisingClient::Show(AdFormat format, const std::string& adUnitId) {
    const AdInfo info = Info(format, adUnitId);
    auto fail = [this, format, info](AdErrorCode code, const char* message) {
        Post([this, format, info, code, message] { events(format).displayFailed.Raise(info, AdError{code, message}); });
    };
    // Tested before the unit is touched, so a ready advert refused here stays ready for a later
    // Show.
    if (showing_) return fail(AdErrorCode::AdAlreadyShowing, "another advert is on screen");
    Unit* u = Find(format, adUnitId);
    if (!u || u->state != UnitState::Ready) {
        return fail(initialized_ ? AdErrorCode::AdNotReady : AdErrorCode::NotInitialized, "no advert loaded");
    }
    u->state = UnitState::Idle;  // a shown (or failed) advert is used up
    if (failDisplays_) return fail(AdErrorCode::DisplayFailed, "test advert set to fail");
    ++shows_[static_cast<int>(format)];
    // IsShowing() is true from here on, before the displayed event goes out, so a second Show in
    // the same frame is already refused.
    showing_ = info;
    Post([this, format, info] { events(format).displayed.Raise(info); });
    Post([this, format, info] { events(format).revenuePaid.Raise(info); });
}

bool LocalAdvertisingClient::Close() {
    if (!showing_) return false;
    const AdInfo info = *showing_;
    // Cleared before the events go out, so a hidden handler can show the next advert straight
    // away. The copy above is needed because the reset destroys the original.
    showing_.reset();
    if (info.format == AdFormat::Rewarded) {
        const AdReward reward = reward_;
        Post([this, info, reward] { rewardReceived.Raise(info, reward); });
    }
    Post([this, info] { events(info.format).hidden.Raise(info); });
    return true;
}

bool LocalAdvertisingClient::Click() {
    if (!showing_) return false;
    const AdInfo info = *showing_;
    Post([this, info] { events(info.format).clicked.Raise(info); });
    return true;
}

void LocalAdvertisingClient::CreateBanner(const std::string& adUnitId, BannerPosition position, Color background) {
    if (adUnitId.empty()) {
        Load(AdFormat::Banner, adUnitId);  // reports the invalid unit
        return;
    }
    // Calling this again for an existing unit updates its placement and keeps its shown flag; Load
    // then starts nothing unless the unit is idle.
    Unit& u = units_[Key{static_cast<int>(AdFormat::Banner), adUnitId}];
    u.created = true;
    u.position = position;
    u.background = background;
    Load(AdFormat::Banner, adUnitId);
}

void LocalAdvertisingClient::ShowBanner(const std::string& adUnitId) {
    Unit* u = Find(AdFormat::Banner, adUnitId);
    if (!u || !u->created) return;
    u->shown = true;
    // A banner still loading is not paid here; Tick does it when the load completes, if the banner
    // is still shown.
    if (u->state == UnitState::Ready) MaybeReportBannerRevenue(adUnitId, *u);
}

void LocalAdvertisingClient::HideBanner(const std::string& adUnitId) {
    if (Unit* u = Find(AdFormat::Banner, adUnitId)) u->shown = false;
}

bool LocalAdvertisingClient::IsBannerVisible(const std::string& adUnitId) const {
    const Unit* u = Find(AdFormat::Banner, adUnitId);
    return u && u->created && u->shown && u->state == UnitState::Ready;
}

std::vector<std::string> LocalAdvertisingClient::VisibleBanners() const {
    std::vector<std::string> out;
    // Without the format test, an interstitial sharing a visible banner's identifier would list
    // that banner twice. The map's order makes the result sorted by identifier.
    for (const auto& [key, unit] : units_)
        if (key.first == static_cast<int>(AdFormat::Banner) && IsBannerVisible(key.second)) out.push_back(key.second);
    return out;
}

std::optional<std::pair<BannerPosition, Color>> LocalAdvertisingClient::BannerPlacement(
    const std::string& adUnitId) const {
    const Unit* u = Find(AdFormat::Banner, adUnitId);
    if (!u || !u->created) return std::nullopt;
    return std::make_pair(u->position, u->background);
}

bool LocalAdvertisingClient::ClickBanner(const std::string& adUnitId) {
    if (!IsBannerVisible(adUnitId)) return false;
    const AdInfo info = Info(AdFormat::Banner, adUnitId);
    Post([this, info] { bannerEvents.clicked.Raise(info); });
    return true;
}

void LocalAdvertisingClient::MaybeReportBannerRevenue(const std::string& adUnitId, Unit& unit) {
    // Limits payment to one per completed load: hiding and showing the same loaded banner again
    // pays nothing more.
    if (unit.revenueReported) return;
    unit.revenueReported = true;
    const AdInfo info = Info(AdFormat::Banner, adUnitId);
    Post([this, info] { bannerEvents.revenuePaid.Raise(info); });
}

void LocalAdvertisingClient::Tick(float dt) {
    if (dt > 0) now_ += dt;

    // Runs before the loads below, so a load due in the same Tick as initialisation succeeds, and
    // initialized is queued ahead of its loaded event.
    if (initStarted_ && !initialized_ && now_ + kTimeSlack >= initDue_) {
        initialized_ = true;
        Post([this] { initialized.Raise(); });
    }

    for (auto& [key, u] : units_) {
        if (u.state != UnitState::Loading || now_ + kTimeSlack < u.due) continue;
        const auto format = static_cast<AdFormat>(key.first);
        const std::string& id = key.second;
        // Judged at completion, not at request. With an initialisation delay of 3 s and a load
        // delay of 1 s, a load asked for at 0 s fails at 1 s, but one asked for at 2 s succeeds at
        // 3 s.
        const bool fails = failLoads_ || !initialized_;
        if (fails) {
            const AdError error{initialized_ ? failCode_ : AdErrorCode::NotInitialized,
                                initialized_ ? "test advert set to fail" : "client not initialised"};
            if (format == AdFormat::Banner) {
                // With the default delays, a banner requested at 0 s that fails at 1 s is tried
                // again at 31 s.
                u.due = now_ + bannerRetryDelay_;  // stays Loading: the client retries banners itself
            } else {
                u.state = UnitState::Idle;
            }
            // The closure holds its own copy of the identifier, not a reference to the map key.
            Post([this, format, id, error] { events(format).loadFailed.Raise(id, error); });
        } else {
            u.state = UnitState::Ready;
            const AdInfo info = Info(format, id);
            Post([this, format, info] { events(format).loaded.Raise(info); });
            if (format == AdFormat::Banner) {
                u.revenueReported = false;
                if (u.shown) MaybeReportBannerRevenue(id, u);
            }
        }
    }

    // Raise what is queued now; events queued by the handlers wait for the next Tick.
    // A handler may replace (destroy) this client: stop as soon as that happens.
    std::size_t n = queue_.size();
    // Shares ownership with the member, giving a count of two while the client exists. Destroying
    // the client drops it to one, which the local copy can still report without reading a member.
    auto alive = alive_;
    // The count is fixed before the loop, so a handler that keeps queuing events cannot trap Tick.
    // The empty test covers a handler that calls Tick itself and drains the queue first.
    while (n-- > 0 && !queue_.empty()) {
        // Moved out and popped before the call, so the running closure is not destroyed along with
        // the queue if its handler deletes the client.
        auto event = std::move(queue_.front());
        queue_.pop_front();
        event();
        if (alive.use_count() == 1) return;  // only our copy is left: the client is gone
    }
}

}  // namespace easel
