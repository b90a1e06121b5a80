/*
 * Checks how Settings::Load combines a JSON file with environment variables, and how many problems
 * Settings::Validate finds in the result. The loading tests first unset the variables of the
 * settings, so values from the machine running them cannot leak in, then set their own and compare
 * the fields. A non-empty variable wins over the file and applies even when the file is absent or
 * malformed. Validate looks only at the values, so its test needs neither files nor variables.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/data/Settings.h"
#include "TestFiles.h"

namespace easel {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;
using testing::WriteText;

// Every environment variable of the settings, unset for the scope of a test.
struct CleanEnvironment {
    // These scopes last as long as this object. Declare it before a test's own ScopedEnv
    // variables, so that it clears first and ends last.
    std::vector<std::unique_ptr<ScopedEnv>> vars;
    CleanEnvironment() {
        for (const auto& f : Settings::Fields()) vars.push_back(std::make_unique<ScopedEnv>(f.environmentVariable, std::nullopt));
    }
};

const std::string kUnit = "0123456789abcdef";
// 80 + 6 = 86 characters, including the dash and underscore that a valid key may contain.
const std::string kKey = std::string(80, 'A') + "-_09az";

TEST(Settings, FileGivesEveryValueAndTheEnvironmentOverridesIt) {
    CleanEnvironment clean;
    TempFolder dir;
    WriteText(dir / "settings.json", R"({"adSdkKey":"file-key","adInterstitialUnitId":"file-i",
        "adRewardedUnitId":"file-r","adBannerUnitId":"file-b","analyticsGameKey":"file-g",
        "analyticsSecretKey":"file-s","socialAppId":"file-a"})");
    ScopedEnv key("EASEL_AD_KEY", "env-key"), banner("EASEL_AD_UNIT_BANNER", "env-b"),
        empty("EASEL_AD_UNIT_REWARDED", "");  // empty counts as unset
    Settings s;
    EXPECT_EQ(Settings::Load(dir / "settings.json", s), SettingsLoadStatus::Loaded);
    EXPECT_EQ(s.adSdkKey, "env-key");
    EXPECT_EQ(s.adInterstitialUnitId, "file-i");
    EXPECT_EQ(s.adRewardedUnitId, "file-r");
    EXPECT_EQ(s.adBannerUnitId, "env-b");
    EXPECT_EQ(s.analyticsGameKey, "file-g");
    EXPECT_EQ(s.analyticsSecretKey, "file-s");
    EXPECT_EQ(s.socialAppId, "file-a");
}

TEST(Settings, EveryValueHasItsEnvironmentVariable) {
    CleanEnvironment clean;
    std::vector<std::unique_ptr<ScopedEnv>> set;
    // Each variable gets a value built from its own file key, so two fields reading each other's
    // variable would be noticed.
    for (const auto& f : Settings::Fields())
        set.push_back(std::make_unique<ScopedEnv>(f.environmentVariable, std::string("v-") + f.fileKey));
    Settings s;
    EXPECT_EQ(Settings::Load("", s), SettingsLoadStatus::NoFile);
    for (const auto& f : Settings::Fields()) EXPECT_EQ(s.*(f.member), std::string("v-") + f.fileKey);
    // A field missing from the list would escape both loops and CleanEnvironment, so the count is
    // pinned; update it when a setting is added.
    EXPECT_EQ(Settings::Fields().size(), 7u);
}

TEST(Settings, BadFilesAreReportedAndTheEnvironmentStillApplies) {
    CleanEnvironment clean;
    ScopedEnv unit("EASEL_AD_UNIT_INTERSTITIAL", kUnit);
    TempFolder dir;
    struct Case {
        std::optional<std::string> text;  // none: no file
        SettingsLoadStatus status;
        // The fourth row expects two lines, having a number where text belongs and a misspelt key,
        // yet it still counts as loaded.
        int logLines;
        std::string rewarded;
    } cases[] = {
        {std::nullopt, SettingsLoadStatus::NoFile, 0, ""},
        {"{not json", SettingsLoadStatus::Malformed, 1, ""},
        {"[\"adSdkKey\"]", SettingsLoadStatus::Malformed, 1, ""},
        {R"({"adRewardedUnitId":5,"adSdkKeyy":"x"})", SettingsLoadStatus::Loaded, 2, ""},
        {R"({"adRewardedUnitId":"r","adInterstitialUnitId":"from-file"})", SettingsLoadStatus::Loaded, 0, "r"},
    };
    Log::SetEchoToStderr(false);
    for (const Case& c : cases) {
        const std::string path = dir / "settings.json";
        // The cases share one path, so the previous file goes first; otherwise a row without text
        // could load it.
        std::remove(path.c_str());
        if (c.text) WriteText(path, *c.text);
        LogCapture log;
        Settings s;
        EXPECT_EQ(Settings::Load(path, s), c.status) << c.text.value_or("(no file)");
        EXPECT_EQ(static_cast<int>(log.lines().size()), c.logLines) << c.text.value_or("(no file)");
        EXPECT_EQ(s.adInterstitialUnitId, kUnit);
        EXPECT_EQ(s.adRewardedUnitId, c.rewarded);
    }
    Log::SetEchoToStderr(true);
}

TEST(Settings, ValidateChecksTheShapesTheServiceExpects) {
    struct Case {
        std::string key, unit;
        // Each bad row breaks one rule: a key of 85 characters, a key of 86 with a forbidden
        // character, then a unit in capitals, one of 15 characters and one with a non-hexadecimal
        // letter.
        std::size_t problems;
    } cases[] = {
        {"", "", 0},  // unset values are the local clients' normal case
        {kKey, kUnit, 0},
        {kKey.substr(1), kUnit, 1},
        {kKey.substr(1) + "!", kUnit, 1},
        {kKey, "0123456789ABCDEF", 1},
        {kKey, "0123456789abcde", 1},
        {kKey, "0123456789abcdeg", 1},
    };
    for (const Case& c : cases) {
        Settings s;
        s.adSdkKey = c.key;
        s.adInterstitialUnitId = c.unit;
        EXPECT_EQ(s.Validate().size(), c.problems) << c.key << " / " << c.unit;
    }
}

}  // namespace
}  // namespace easel
