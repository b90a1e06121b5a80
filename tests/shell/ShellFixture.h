#pragma once
// Shared test set-up for the game shell: an engine with a driven clock, memory-only
// preferences, clients that record what the game reports (in one journal, so order shows),
// and a private data folder that is removed afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/clients/AnalyticsClient.h"
#include "platform/data/DataFolder.h"
#include "platform/data/SaveWriter.h"
#include "platform/core/Engine.h"
#include "platform/clients/LocalAdvertisingClient.h"
#include "platform/clients/LocalHaptics.h"
#include "platform/core/Log.h"
#include "platform/clients/ProgressionClient.h"
#include "platform/clients/ServiceClientsSystem.h"
#include "platform/clients/Services.h"

namespace shelltest {

using namespace easel;

inline std::string Describe(const AnalyticsValue& v) {
    if (auto* s = v.asString()) return "\"" + *s + "\"";
    if (auto* i = v.asInt()) return std::to_string(*i);
    if (auto* f = v.asFloat()) return std::to_string(*f) + "f";
    if (auto* b = v.asBool()) return *b ? "true" : "false";
    return "?";
}

// Events as text: `level_finish {"level":4,"result":"win"}`; integers unquoted, strings quoted.
inline std::string Describe(std::string_view name, const AnalyticsParameters& p) {
    std::string out(name);
    out += " {";
    bool first = true;
    for (const auto& [k, v] : p) {
        if (!first) out += ",";
        first = false;
        out += "\"" + k + "\":" + Describe(v);
    }
    return out + "}";
}

class RecordingAnalytics : public AnalyticsClient {
public:
    explicit RecordingAnalytics(std::vector<std::string>& journal) : journal_(journal) {}
    void ReportEvent(std::string_view name, const AnalyticsParameters& parameters) override {
        journal_.push_back("event " + Describe(name, parameters));
    }
    bool Flush() override {
        journal_.push_back("flush");
        return true;
    }
    void SetTreatFirstActivationAsUpdate(bool update) override { update_ = update; }
    bool treatFirstActivationAsUpdate() const override { return update_; }

private:
    std::vector<std::string>& journal_;
    bool update_ = false;
};

class RecordingProgression : public ProgressionClient {
public:
    explicit RecordingProgression(std::vector<std::string>& journal) : journal_(journal) {}
    void Initialize() override { initialized_ = true; }
    bool IsInitialized() const override { return initialized_; }
    void ReportProgression(ProgressionStatus status, std::string_view name) override {
        journal_.push_back(std::string("progression ") + ProgressionStatusName(status) + " " + std::string(name));
    }

private:
    std::vector<std::string>& journal_;
    bool initialized_ = false;
};

class ShellTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        Log::SetEchoToStderr(false);
        Services::Reset();
        Services::SetPreferences(std::make_unique<Preferences>());  // memory only
        analytics = Services::SetAnalytics(std::make_unique<RecordingAnalytics>(journal));
        progression = Services::SetProgression(std::make_unique<RecordingProgression>(journal));
        haptics = Services::SetHaptics(std::make_unique<LocalHaptics>());
        ads = Services::SetAdvertising(std::make_unique<LocalAdvertisingClient>());
        // In memory where the machine has it: the crash tests kill processes, not the power, so
        // the disk's flush speed only slows them down.
        char shm[] = "/dev/shm/easel-shell-XXXXXX";
        char tmpl[] = "/tmp/easel-shell-XXXXXX";
        const char* made = ::access("/dev/shm", W_OK) == 0 ? mkdtemp(shm) : nullptr;
        folder = made ? made : mkdtemp(tmpl);
        DataFolder::SetCurrent(DataFolder(folder));
        engine = std::make_unique<Engine>();
        engine->AddSystem(std::make_unique<ServiceClientsSystem>());
        capture = std::make_unique<LogCapture>();
    }
    void TearDown() override {
        engine.reset();
        // Saves still on their way go to this test's folder before it is removed.
        SaveWriter::Current().Flush();
        SaveWriter::Current().ClearProtection();
        capture.reset();
        Services::Reset();
        DataFolder::SetCurrent(DataFolder());
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    Preferences& prefs() { return Services::preferences(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step(kDt);
    }
    // Steps whole frames until at least `seconds` of game time have passed.
    void StepSeconds(double seconds) {
        const double end = engine->time().time + seconds;
        while (engine->time().time < end - 1e-9) engine->Step(kDt);
    }
    // A build list of `count` scenes; `build` fills each (may be empty).
    void UseBuildList(int count, std::function<void(int, Scene&)> build) {
        engine->SetBuildList(count, [build](int index, Scene& into, std::string&) {
            into.SetName("scene " + std::to_string(index));
            if (build) build(index, into);
            return true;
        });
    }
    int ActiveIndex() { return engine->activeScene().buildIndex(); }
    // Journal lines that start with `prefix`.
    std::vector<std::string> JournalOf(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const auto& l : journal)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }

    std::vector<std::string> journal;
    RecordingAnalytics* analytics = nullptr;
    RecordingProgression* progression = nullptr;
    LocalHaptics* haptics = nullptr;
    LocalAdvertisingClient* ads = nullptr;
    std::string folder;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<LogCapture> capture;
};

}  // namespace shelltest
