#pragma once
// The catalogue of every analytics event the game reports: names, parameter keys and
// string values exactly as the analytics dashboards expect them (including the spelling
// "asisstant_carrier", which existing reports are keyed on). Senders call these instead of
// building events themselves, so each literal exists once.
//
// Only the level start and finish flush the event buffer (the level flow also flushes on
// pause, resume and quit); the other events go out with the next flush.
#include <string>
#include <string_view>

#include "platform/clients/AdvertisingClient.h"
#include "platform/clients/AnalyticsClient.h"

namespace easel::game {

enum class UpgradeElement : int {
    PlayerCapacity = 0,     // "player_Capacity_Level"
    PlayerChargeSpeed = 1,  // "player_Charge_Speed_Level"
    AssistantSpeed = 2,     // "assistant_Speed_Level"
    AssistantCapacity = 3,  // "assistant_Capacity_Level"
};

class AnalyticsEvents {
public:
    // "level_started" {"level": L}; flush; progression start "level L"; the debug line
    // "reported event: level_started".
    static void LevelStarted(int level);
    // "level_finish" {"level": L, "result": "win" | "lose"}; flush; progression complete or
    // fail "level L". L is the stored level before a win raises it.
    static void LevelFinish(int level, bool win);

    // "area_unlock" {"area_name": "easel_Area"}: a shelf group unlocked.
    static void EaselAreaUnlocked();
    // "area_unlock" {"area_name": "artist_Spray_Area" | "artist_Draw_Area"}.
    static void ArtistAreaUnlocked(bool sprayArtist);
    // "area_unlock" {"area_name": "player_spray_Area" | "player_draw_Area"}.
    static void DrawAreaUnlocked(bool sprayArea);

    // "upgraded" {"upgraded_element": name, "upgraded_level": new counter as decimal text}.
    static void Upgraded(UpgradeElement element, int newLevel);
    static const char* UpgradeElementName(UpgradeElement element);
    // "assistant_unlocked" {"assistant_type": "assistant_cashier" | "asisstant_carrier"}.
    static void AssistantUnlocked(bool cashier);

    // Advert events; only interstitial and rewarded units report them.
    // "video_ads_available" {"ad_type": t, "result": "success" | "not_available"}.
    static void VideoAdsAvailable(AdFormat unit, bool success);
    // "video_ads_started": interstitial {"ad_type": "interstitial", "result": "started"};
    // rewarded {"ad_type": "rewarded"} alone.
    static void VideoAdsStarted(AdFormat unit);
    // "video_ads_watch" {"ad_type": t, "result": "watched"}.
    static void VideoAdsWatch(AdFormat unit);

    // "level " followed by the level number in decimal.
    static std::string ProgressionName(int level);
    // "interstitial" or "rewarded".
    static const char* AdTypeName(AdFormat unit);

private:
    static void Report(std::string_view event, const AnalyticsParameters& parameters);
};

}  // namespace easel::game
