/*
 * Turns game moments into analytics events with fixed names and parameter keys. The class holds no
 * state: each event method maps its arguments to literals and sends them through Report to the
 * shared analytics client. The level start and finish also flush that client and then tell the
 * separate progression service, so those two moments reach two destinations.
 */
#include "services/AnalyticsEvents.h"

#include "platform/core/Log.h"
#include "platform/clients/Services.h"

namespace easel::game {

void AnalyticsEvents::Report(std::string_view event, const AnalyticsParameters& parameters) {
    Services::analytics().ReportEvent(event, parameters);
}

std::string AnalyticsEvents::ProgressionName(int level) { return "level " + std::to_string(level); }

void AnalyticsEvents::LevelStarted(int level) {
    Report("level_started", {{"level", level}});
    // Flushing comes after Report so that this flush carries the event just added.
    Services::analytics().Flush();
    Services::progression().ReportProgression(ProgressionStatus::Start, ProgressionName(level));
    Log::Info("reported event: level_started");
}

void AnalyticsEvents::LevelFinish(int level, bool win) {
    Report("level_finish", {{"level", level}, {"result", win ? "win" : "lose"}});
    Services::analytics().Flush();
    Services::progression().ReportProgression(win ? ProgressionStatus::Complete : ProgressionStatus::Fail,
                                              ProgressionName(level));
}

void AnalyticsEvents::EaselAreaUnlocked() { Report("area_unlock", {{"area_name", "easel_Area"}}); }

void AnalyticsEvents::ArtistAreaUnlocked(bool sprayArtist) {
    Report("area_unlock", {{"area_name", sprayArtist ? "artist_Spray_Area" : "artist_Draw_Area"}});
}

void AnalyticsEvents::DrawAreaUnlocked(bool sprayArea) {
    Report("area_unlock", {{"area_name", sprayArea ? "player_spray_Area" : "player_draw_Area"}});
}

const char* AnalyticsEvents::UpgradeElementName(UpgradeElement element) {
    switch (element) {
        case UpgradeElement::PlayerCapacity: return "player_Capacity_Level";
        case UpgradeElement::PlayerChargeSpeed: return "player_Charge_Speed_Level";
        case UpgradeElement::AssistantSpeed: return "assistant_Speed_Level";
        case UpgradeElement::AssistantCapacity: return "assistant_Capacity_Level";
    }
    // Reached only by a value outside the enum, such as a cast 7, which is then reported as player
    // capacity.
    return "player_Capacity_Level";
}

void AnalyticsEvents::Upgraded(UpgradeElement element, int newLevel) {
    // The level goes out as text here, whereas the level start and finish events send theirs as an
    // int.
    Report("upgraded", {{"upgraded_element", UpgradeElementName(element)},
                        {"upgraded_level", std::to_string(newLevel)}});
}

void AnalyticsEvents::AssistantUnlocked(bool cashier) {
    Report("assistant_unlocked", {{"assistant_type", cashier ? "assistant_cashier" : "asisstant_carrier"}});
}

// Any format other than Rewarded is named "interstitial", so callers must pass only those two
// kinds.
const char* AnalyticsEvents::AdTypeName(AdFormat unit) {
    return unit == AdFormat::Rewarded ? "rewarded" : "interstitial";
}

void AnalyticsEvents::VideoAdsAvailable(AdFormat unit, bool success) {
    Report("video_ads_available", {{"ad_type", AdTypeName(unit)}, {"result", success ? "success" : "not_available"}});
}

void AnalyticsEvents::VideoAdsStarted(AdFormat unit) {
    // The two shapes differ: the rewarded event carries no result key, so the branches cannot be
    // merged through AdTypeName alone.
    if (unit == AdFormat::Rewarded) Report("video_ads_started", {{"ad_type", "rewarded"}});
    else Report("video_ads_started", {{"ad_type", "interstitial"}, {"result", "started"}});
}

void AnalyticsEvents::VideoAdsWatch(AdFormat unit) {
    Report("video_ads_watch", {{"ad_type", AdTypeName(unit)}, {"result", "watched"}});
}

}  // namespace easel::game
