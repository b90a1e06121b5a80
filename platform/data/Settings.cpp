/*
 * Fills a Settings object from a JSON file and then from environment variables, both driven by one
 * table that ties each name to a pointer to member. Load applies the file first and the
 * environment second, which is what makes the environment win. Neither step clears the object, so
 * a value that no source gives keeps what it held before. Validate can run afterwards and only
 * reports, changing nothing.
 */
#include "platform/data/Settings.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/data/AtomicFile.h"
#include "platform/core/Log.h"

namespace easel {

const std::vector<Settings::Field>& Settings::Fields() {
    // A new setting needs a row here: without one its file member is logged as unknown and its
    // variable is not read.
    static const std::vector<Field> fields = {
        {"adSdkKey", "EASEL_AD_KEY", &Settings::adSdkKey},
        {"adInterstitialUnitId", "EASEL_AD_UNIT_INTERSTITIAL", &Settings::adInterstitialUnitId},
        {"adRewardedUnitId", "EASEL_AD_UNIT_REWARDED", &Settings::adRewardedUnitId},
        {"adBannerUnitId", "EASEL_AD_UNIT_BANNER", &Settings::adBannerUnitId},
        {"analyticsGameKey", "EASEL_ANALYTICS_GAME_KEY", &Settings::analyticsGameKey},
        {"analyticsSecretKey", "EASEL_ANALYTICS_SECRET_KEY", &Settings::analyticsSecretKey},
        {"socialAppId", "EASEL_SOCIAL_APP_ID", &Settings::socialAppId},
    };
    return fields;
}

bool Settings::ApplyJson(std::string_view text, Settings& out, const std::string& sourceName) {
    // With exceptions off, bad text gives a discarded value instead of a throw. Valid JSON such as
    // an array parses but fails the object test.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) return false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const Field* field = nullptr;
        for (const Field& f : Fields())
            if (it.key() == f.fileKey) field = &f;
        if (!field) {
            Log::Warning("settings: " + sourceName + ": unknown member \"" + it.key() + "\" ignored");
            continue;
        }
        if (!it.value().is_string()) {
            Log::Warning("settings: " + sourceName + ": member \"" + it.key() + "\" is not a string, ignored");
            continue;
        }
        // An empty string in the file counts as a value and overwrites what was there, unlike an
        // empty environment variable.
        out.*(field->member) = it.value().get<std::string>();
    }
    return true;
}

void Settings::ApplyEnvironment(Settings& out) {
    for (const Field& f : Fields()) {
        const char* v = std::getenv(f.environmentVariable);
        if (v && *v) out.*(f.member) = v;
    }
}

SettingsLoadStatus Settings::Load(const std::string& path, Settings& out) {
    SettingsLoadStatus status = SettingsLoadStatus::NoFile;
    if (!path.empty()) {
        const FileReadResult r = AtomicFile::Read(path, std::size_t{1} << 20);
        if (r.ok()) {
            // ApplyJson returns false before its first write, so a malformed file leaves the
            // values untouched.
            if (ApplyJson(r.bytes, out, path)) {
                status = SettingsLoadStatus::Loaded;
            } else {
                Log::Warning("settings: " + path + " is not a JSON object of strings; ignored");
                status = SettingsLoadStatus::Malformed;
            }
        } else if (r.status != FileStatus::NotFound) {
            // A missing file is an ordinary case and stays silent; other read failures are logged.
            Log::Warning("settings: cannot read " + path + " (" + FileStatusName(r.status) + ")");
            status = SettingsLoadStatus::Unreadable;
        }
    }
    // Runs whatever became of the file, so the returned status describes the file alone.
    ApplyEnvironment(out);
    return status;
}

namespace {
bool isUnitId(const std::string& s) {
    if (s.size() != 16) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}
bool isSdkKey(const std::string& s) {
    if (s.size() != 86) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'))
            return false;
    return true;
}
}  // namespace

// Empty values pass, since a setting may be left out. The texts name the member and the expected
// shape without quoting the value, which keeps keys out of whatever prints them.
std::vector<std::string> Settings::Validate() const {
    std::vector<std::string> problems;
    if (!adSdkKey.empty() && !isSdkKey(adSdkKey))
        problems.push_back("adSdkKey is not 86 letters, digits, '-' or '_'");
    const std::pair<const char*, const std::string*> units[] = {
        {"adInterstitialUnitId", &adInterstitialUnitId},
        {"adRewardedUnitId", &adRewardedUnitId},
        {"adBannerUnitId", &adBannerUnitId},
    };
    for (const auto& [name, value] : units)
        if (!value->empty() && !isUnitId(*value))
            problems.push_back(std::string(name) + " is not 16 lower-case hexadecimal characters");
    return problems;
}

Settings& Settings::Current() {
    static Settings current;
    return current;
}

}  // namespace easel
