/*
 * Holds the single set of client slots and hands out references to what they contain. A getter
 * fills an empty slot before dereferencing it, so callers need no null check. Setters,
 * UseLocalClients and Reset replace clients through Install, while Tick reads the slots directly.
 */
#include "platform/clients/Services.h"

#include "platform/clients/LocalAdvertisingClient.h"
#include "platform/clients/LocalAnalyticsClient.h"
#include "platform/clients/LocalHaptics.h"
#include "platform/clients/LocalProgressionClient.h"
#include "platform/clients/LocalSocialClient.h"

namespace easel {

Services::Slots& Services::slots() {
    // Built on the first call, so a getter works even when used during another file's static
    // initialisation.
    static Slots s;
    return s;
}

Haptics& Services::haptics() {
    auto& s = slots().haptics;
    if (!s) s = std::make_unique<LocalHaptics>();
    return *s;
}

AdvertisingClient& Services::advertising() {
    auto& s = slots().advertising;
    if (!s) s = std::make_unique<LocalAdvertisingClient>();
    return *s;
}

AnalyticsClient& Services::analytics() {
    auto& s = slots().analytics;
    if (!s) s = std::make_unique<LocalAnalyticsClient>();
    return *s;
}

ProgressionClient& Services::progression() {
    auto& s = slots().progression;
    if (!s) s = std::make_unique<LocalProgressionClient>();
    return *s;
}

SocialClient& Services::social() {
    auto& s = slots().social;
    if (!s) s = std::make_unique<LocalSocialClient>();
    return *s;
}

Preferences& Services::preferences() {
    auto& s = slots().preferences;
    if (!s) s = std::make_unique<Preferences>();
    return *s;
}

// An invalid folder gives empty paths, so the analytics clients still collect events but write no
// files. The store is installed before it is loaded, and the slot keeps the returned pointer alive
// for Load.
PreferencesLoadStatus Services::UseLocalClients(const DataFolder& folder) {
    SetHaptics(std::make_unique<LocalHaptics>());
    SetAdvertising(std::make_unique<LocalAdvertisingClient>());
    SetAnalytics(std::make_unique<LocalAnalyticsClient>(folder.valid() ? folder.AnalyticsEventsPath() : ""));
    SetProgression(std::make_unique<LocalProgressionClient>(folder.valid() ? folder.AnalyticsProgressionPath() : ""));
    SetSocial(std::make_unique<LocalSocialClient>());
    auto* prefs = SetPreferences(std::make_unique<Preferences>(folder.valid() ? folder.PreferencesPath() : ""));
    return prefs->Load();
}

void Services::Tick(float dt) {
    // Only slots in use: ticking must not create defaults.
    if (auto& a = slots().advertising) a->Tick(dt);
    // Looked up only after the adverts' tick, so a social client installed by an advert handler is
    // ticked in this same call.
    if (auto& s = slots().social) s->Tick(dt);
}

// Preferences go last, so a client that uses the store while being destroyed still finds the
// current one.
void Services::Reset() {
    Slots& s = slots();
    Install(s.haptics, std::unique_ptr<Haptics>());
    Install(s.advertising, std::unique_ptr<AdvertisingClient>());
    Install(s.analytics, std::unique_ptr<AnalyticsClient>());
    Install(s.progression, std::unique_ptr<ProgressionClient>());
    Install(s.social, std::unique_ptr<SocialClient>());
    Install(s.preferences, std::unique_ptr<Preferences>());
}

}  // namespace easel
