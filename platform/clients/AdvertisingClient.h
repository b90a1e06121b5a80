#pragma once
// The advertising mediation client: initialisation with the application's key, then
// interstitial, rewarded and banner units identified by their unit identifiers.
//
// Every outcome arrives as an event (Signal) raised on the main thread from Tick(dt):
//   initialized                          initialisation finished
//   per unit kind (interstitialEvents, rewardedEvents, bannerEvents):
//     loaded(info)                        an advert of the unit is ready
//     loadFailed(adUnitId, error)         loading failed; nothing is retried by the client
//                                         for interstitial and rewarded units
//     displayed(info)                     the advert is on screen
//     displayFailed(info, error)          Show was called but the advert could not be shown
//     clicked(info)                       the player tapped the advert
//     hidden(info)                        the player closed the advert
//     revenuePaid(info)                   an impression was paid (info.revenue)
//   rewardReceived(info, reward)          a rewarded advert paid out (before its hidden)
// A shown interstitial or rewarded advert is used up: the unit is not ready again until
// the next successful load.
#include <string>
#include <string_view>

#include "platform/core/MathTypes.h"
#include "platform/core/Signal.h"

namespace easel {

enum class AdFormat { Interstitial = 0, Rewarded = 1, Banner = 2 };
const char* AdFormatName(AdFormat format);  // "interstitial", "rewarded", "banner"

enum class AdErrorCode {
    Unspecified = 0,
    NoFill,            // no advert available for the unit
    NetworkError,
    NetworkTimeout,
    NotInitialized,    // a load or show before initialisation finished
    AdNotReady,        // Show without a loaded advert
    AdAlreadyShowing,  // Show while another full-screen advert is on screen
    InvalidAdUnit,     // an empty unit identifier
    DisplayFailed,     // the loaded advert could not be displayed
};
// The code's name, e.g. "NoFill" (the text the game writes in its debug lines).
const char* AdErrorCodeName(AdErrorCode code);

struct AdInfo {
    std::string adUnitId;
    AdFormat format = AdFormat::Interstitial;
    std::string networkName;  // the network that served the advert
    double revenue = 0;       // of this impression, in US dollars; 0 when unknown
};

struct AdError {
    AdErrorCode code = AdErrorCode::Unspecified;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

enum class BannerPosition { TopCenter, BottomCenter };

class AdvertisingClient {
public:
    virtual ~AdvertisingClient() = default;

    // Starts initialisation with the application's key; `initialized` is raised when done.
    // Later calls are ignored.
    virtual void Initialize(std::string_view sdkKey) = 0;
    virtual bool IsInitialized() const = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    // Creates a banner (starts loading it); it appears once shown and loaded.
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position, Color background) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    // Delivers pending events on the calling (main) thread; `dt` is the frame time in seconds.
    virtual void Tick(float dt) = 0;

    struct UnitEvents {
        Signal<const AdInfo&> loaded;
        Signal<const std::string&, const AdError&> loadFailed;
        Signal<const AdInfo&> displayed;
        Signal<const AdInfo&, const AdError&> displayFailed;
        Signal<const AdInfo&> clicked;
        Signal<const AdInfo&> hidden;
        Signal<const AdInfo&> revenuePaid;
    };
    Signal<> initialized;
    UnitEvents interstitialEvents;
    UnitEvents rewardedEvents;
    UnitEvents bannerEvents;
    Signal<const AdInfo&, const AdReward&> rewardReceived;

    UnitEvents& events(AdFormat format) {
        switch (format) {
            case AdFormat::Rewarded: return rewardedEvents;
            case AdFormat::Banner: return bannerEvents;
            case AdFormat::Interstitial: break;
        }
        return interstitialEvents;
    }
};

}  // namespace easel
