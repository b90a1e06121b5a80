#pragma once
// Build settings: the advertising key, the advert unit identifiers and the analytics keys.
// They are supplied with a build, never written in the code.
//
// Sources, later ones win per value:
//   1. the settings file, a JSON object of strings (content/settings.json by default):
//        {"adSdkKey": "...", "adInterstitialUnitId": "...", "adRewardedUnitId": "...",
//         "adBannerUnitId": "...", "analyticsGameKey": "...", "analyticsSecretKey": "...",
//         "socialAppId": "..."}
//      unknown members are ignored with a warning line; a member that is not a string is
//      ignored with a warning line;
//   2. the environment: EASEL_AD_KEY, EASEL_AD_UNIT_INTERSTITIAL, EASEL_AD_UNIT_REWARDED,
//      EASEL_AD_UNIT_BANNER, EASEL_ANALYTICS_GAME_KEY, EASEL_ANALYTICS_SECRET_KEY,
//      EASEL_SOCIAL_APP_ID (an empty variable counts as unset).
// Every value may be empty: the local service clients need none of them.
// Validate() checks the shapes the mediation service expects (a unit identifier is 16
// lower-case hexadecimal characters, the key 86 letters, digits, '-' or '_').
#include <string>
#include <string_view>
#include <vector>

namespace easel {

enum class SettingsLoadStatus {
    Loaded,    // the file was read (some members may have been ignored, see the log)
    NoFile,    // no settings file; values come from the environment only
    Malformed, // the file is not a JSON object; values come from the environment only
    Unreadable,
};

struct Settings {
    std::string adSdkKey;
    std::string adInterstitialUnitId;
    std::string adRewardedUnitId;
    std::string adBannerUnitId;
    std::string analyticsGameKey;
    std::string analyticsSecretKey;
    std::string socialAppId;

    // One entry per value: its member name in the file and its environment variable.
    struct Field {
        const char* fileKey;
        const char* environmentVariable;
        std::string Settings::*member;
    };
    static const std::vector<Field>& Fields();

    // Reads `path` (if given and present) and then the environment into `out`. A bad file
    // gives one log line naming it; the environment still applies.
    static SettingsLoadStatus Load(const std::string& path, Settings& out);
    // The environment only.
    static void ApplyEnvironment(Settings& out);
    // Fills values from a JSON text (the file format above); false if it is not an object.
    static bool ApplyJson(std::string_view text, Settings& out, const std::string& sourceName);

    // Problems with the values that are set, one text per problem (empty when all are fine).
    std::vector<std::string> Validate() const;

    // The process-wide settings (the runner loads them at start).
    static Settings& Current();
};

}  // namespace easel
