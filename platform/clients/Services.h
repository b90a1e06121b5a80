#pragma once
// Where game code finds the current service clients and the preferences store. It only
// holds them: each slot owns one client, which a runner or a test may replace.
//
//   Services::haptics().Light();
//   Services::analytics().ReportEvent("level_started", {{"level", 3}});
//   auto* ads = Services::SetAdvertising(std::make_unique<LocalAdvertisingClient>());
//
// An empty slot is filled with its local default on first use (memory-only preferences,
// analytics that write no file); UseLocalClients fills every slot with local clients that
// keep their files in a data folder. Replacing a slot destroys the previous client, so
// keep the reference a getter returns only for the call at hand, not across frames (event
// Subscriptions are safe: they unsubscribe from a destroyed client's signals harmlessly).
// Main thread only.
#include <memory>

#include "platform/clients/AdvertisingClient.h"
#include "platform/clients/AnalyticsClient.h"
#include "platform/data/DataFolder.h"
#include "platform/clients/Haptics.h"
#include "platform/data/Preferences.h"
#include "platform/clients/ProgressionClient.h"
#include "platform/clients/SocialClient.h"

namespace easel {

class Services {
public:
    static Haptics& haptics();
    static AdvertisingClient& advertising();
    static AnalyticsClient& analytics();
    static ProgressionClient& progression();
    static SocialClient& social();
    static Preferences& preferences();

    // Each setter installs `client` (null empties the slot) and returns it as given.
    template <class T>
    static T* SetHaptics(std::unique_ptr<T> client) { return Install(slots().haptics, std::move(client)); }
    template <class T>
    static T* SetAdvertising(std::unique_ptr<T> client) { return Install(slots().advertising, std::move(client)); }
    template <class T>
    static T* SetAnalytics(std::unique_ptr<T> client) { return Install(slots().analytics, std::move(client)); }
    template <class T>
    static T* SetProgression(std::unique_ptr<T> client) { return Install(slots().progression, std::move(client)); }
    template <class T>
    static T* SetSocial(std::unique_ptr<T> client) { return Install(slots().social, std::move(client)); }
    static Preferences* SetPreferences(std::unique_ptr<Preferences> store) {
        return Install(slots().preferences, std::move(store));
    }

    // Local clients for every slot, writing analytics output into `folder`, and the
    // preferences store of `folder`, loaded now. Returns the preferences' load status.
    static PreferencesLoadStatus UseLocalClients(const DataFolder& folder);

    // Lets the clients deliver their pending events (advertising, social); the engine's
    // ServiceClientsSystem calls it once per frame with the frame time.
    static void Tick(float dt);

    // Empties every slot (tests call it between cases; the next use makes fresh defaults).
    static void Reset();

private:
    struct Slots {
        std::unique_ptr<Haptics> haptics;
        std::unique_ptr<AdvertisingClient> advertising;
        std::unique_ptr<AnalyticsClient> analytics;
        std::unique_ptr<ProgressionClient> progression;
        std::unique_ptr<SocialClient> social;
        std::unique_ptr<Preferences> preferences;
    };
    static Slots& slots();

    template <class Base, class T>
    static T* Install(std::unique_ptr<Base>& slot, std::unique_ptr<T> client) {
        T* raw = client.get();
        // Move the old client out before destroying it, so that code it runs while being
        // destroyed already sees the new one.
        std::unique_ptr<Base> old = std::move(slot);
        slot = std::move(client);
        old.reset();
        return raw;
    }
};

}  // namespace easel
