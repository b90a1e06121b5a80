/*
 * Checks that the service slots hand out the right clients and that signals survive handlers which
 * change them in the middle of a raise. The slots of Services are shared by the whole process, so
 * the fixture resets them around each of its tests. A test installs a client through a Set call,
 * keeps the returned pointer to inspect it, and then drives it through the Services accessors as a
 * game would. Social and advertising events are queued and come out in Services::Tick, so
 * expectations on them follow a Tick. The Signal tests use no slots and raise directly.
 */
#include <gtest/gtest.h>

#include "platform/clients/LocalAdvertisingClient.h"
#include "platform/clients/LocalAnalyticsClient.h"
#include "platform/clients/LocalHaptics.h"
#include "platform/clients/LocalProgressionClient.h"
#include "platform/clients/LocalSocialClient.h"
#include "platform/core/Log.h"
#include "platform/clients/Services.h"
#include "platform/core/Signal.h"
#include "TestFiles.h"

namespace easel {
namespace {

using testing::ReadText;
using testing::TempFolder;

class ServicesTest : public ::testing::Test {
protected:
    // Resetting here as well as in TearDown keeps a client installed by another test in the same
    // process out of the slots this test expects to be empty.
    void SetUp() override {
        Services::Reset();
        Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        Services::Reset();
        Log::SetEchoToStderr(true);
    }
};

TEST_F(ServicesTest, EmptySlotsGetLocalDefaultsAndTestsInstallTheirOwn) {
    // Asking for an empty slot is enough to get a client. The cast yields null for any other type,
    // so each line pins the concrete default.
    EXPECT_NE(dynamic_cast<LocalHaptics*>(&Services::haptics()), nullptr);
    EXPECT_NE(dynamic_cast<LocalAdvertisingClient*>(&Services::advertising()), nullptr);
    EXPECT_NE(dynamic_cast<LocalAnalyticsClient*>(&Services::analytics()), nullptr);
    EXPECT_NE(dynamic_cast<LocalProgressionClient*>(&Services::progression()), nullptr);
    EXPECT_NE(dynamic_cast<LocalSocialClient*>(&Services::social()), nullptr);
    EXPECT_TRUE(Services::preferences().path().empty()) << "the default store writes no file";

    auto* haptics = Services::SetHaptics(std::make_unique<LocalHaptics>());
    Services::haptics().Light();
    Services::haptics().Success();
    Services::haptics().Success();
    Services::haptics().Failure();
    // The slot holds the very object installed, so the pointer sees the calls made through the
    // accessor: one light, two successes and one failure, four in total.
    EXPECT_EQ(&Services::haptics(), haptics);
    EXPECT_EQ(haptics->count(HapticPulse::Light), 1);
    EXPECT_EQ(haptics->count(HapticPulse::Medium), 0);
    EXPECT_EQ(haptics->count(HapticPulse::Success), 2);
    EXPECT_EQ(haptics->count(HapticPulse::Failure), 1);
    EXPECT_EQ(haptics->total(), 4);
    EXPECT_EQ(haptics->last(), HapticPulse::Failure);
}

TEST_F(ServicesTest, LocalClientsKeepTheirFilesInTheDataFolder) {
    TempFolder tmp;
    const DataFolder folder(tmp / "easel");
    ASSERT_TRUE(folder.Create());
    EXPECT_EQ(Services::UseLocalClients(folder), PreferencesLoadStatus::Fresh);
    Services::preferences().SetInt("level", 2);
    Services::analytics().ReportEvent("level_started", {{"level", 2}});
    // Events are flushed before their file is read back, while the preferences file is read
    // without any Save call.
    Services::analytics().Flush();
    Services::progression().Initialize();
    Services::progression().ReportProgression(ProgressionStatus::Start, "level 2");
    EXPECT_EQ(ReadText(folder.PreferencesPath()), R"({"level":2})");
    EXPECT_EQ(ReadText(folder.AnalyticsEventsPath()), "{\"event\":\"level_started\",\"parameters\":{\"level\":2}}\n");
    EXPECT_EQ(ReadText(folder.AnalyticsProgressionPath()), "{\"status\":\"start\",\"progression\":\"level 2\"}\n");

    // The next start finds the stored preferences.
    EXPECT_EQ(Services::UseLocalClients(folder), PreferencesLoadStatus::Loaded);
    EXPECT_EQ(Services::preferences().GetInt("level"), 2);
}

TEST_F(ServicesTest, TickDeliversSocialInitialisationOnTheCallingThread) {
    auto* social = Services::SetSocial(std::make_unique<LocalSocialClient>());
    // The failing case must come first: it leaves the client uninitialised, so the same client can
    // start again in the second case. In the other order the second Initialize would be ignored.
    struct Case {
        bool fail;
        bool initialised;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        social->SetFailInitialization(c.fail);
        int calls = 0;
        bool initialisedInCallback = false;
        Services::social().Initialize([&] {
            ++calls;
            initialisedInCallback = Services::social().IsInitialized();
            // Activation depends on success, so the two cases together leave exactly one
            // activation.
            if (Services::social().IsInitialized()) Services::social().ActivateApp();
        });
        EXPECT_EQ(calls, 0) << "the callback waits for Tick";
        // Adding 100 rather than 1 makes a stray second callback stand out in the count, as 101
        // instead of 1.
        Services::social().Initialize([&] { calls += 100; });  // ignored while initialising
        Services::Tick(0.02f);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(initialisedInCallback, c.initialised);
        // A further Tick must not repeat the callback, which runs once for each accepted
        // Initialize.
        Services::Tick(0.02f);
        EXPECT_EQ(calls, 1);
    }
    EXPECT_EQ(social->activations(), 1);
    // The Tick after this is needed to give a wrongly queued callback its chance to run and fail
    // the test.
    Services::social().Initialize([] { FAIL() << "already initialised"; });
    Services::Tick(0.02f);
}

// A handler that replaces the advertising client in the middle of its Tick must not make
// the old client touch freed memory (checked under AddressSanitizer).
TEST_F(ServicesTest, ReplacingTheAdvertisingClientFromItsOwnEventIsSafe) {
    auto* ads = Services::SetAdvertising(std::make_unique<LocalAdvertisingClient>());
    int initialisedCalls = 0;
    Subscription first = ads->initialized.Subscribe([&] {
        // Both handlers count, so 2 means that the second one still ran after the first had
        // replaced the client that was raising.
        ++initialisedCalls;
        Services::SetAdvertising(std::make_unique<LocalAdvertisingClient>());
    });
    Subscription second = ads->initialized.Subscribe([&] { ++initialisedCalls; });
    int loads = 0;
    Subscription third = ads->interstitialEvents.loaded.Subscribe([&](const AdInfo&) { ++loads; });
    // With no delay the load would be due within the single Tick below, so a count of zero loads
    // comes from the client's destruction and not from waiting.
    ads->SetLoadDelay(0);
    ads->Initialize("k");
    ads->LoadInterstitial("1111111111111111");  // its loaded event is queued behind the initialisation
    Services::Tick(5);
    EXPECT_EQ(initialisedCalls, 2) << "the raise that had begun reaches every handler";
    EXPECT_EQ(loads, 0) << "the destroyed client raised nothing more";
    EXPECT_NE(&Services::advertising(), static_cast<AdvertisingClient*>(ads));
    first.reset();  // the signal is gone: harmless
    EXPECT_FALSE(first.active());
}

TEST(Signal, HandlersRunInOrderAndMayUnsubscribeDuringARaise) {
    Signal<int> signal;
    std::vector<std::string> calls;
    // Both are declared before the first handler because it captures them by reference and changes
    // them while the signal is raising.
    Subscription b;
    Subscription c;
    Subscription a = signal.Subscribe([&](int v) {
        calls.push_back("a" + std::to_string(v));
        b.reset();  // removes a later handler of this raise
        // Only the first raise adds c. Raise(1) therefore gives a1 alone, and Raise(2) gives a2
        // then c2 without adding another handler.
        if (v == 1) c = signal.Subscribe([&](int w) { calls.push_back("c" + std::to_string(w)); });
    });
    b = signal.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    signal.Raise(1);
    EXPECT_EQ(calls, std::vector<std::string>{"a1"}) << "b removed before its turn, c added for the next raise";
    signal.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "c2"}));
    EXPECT_EQ(signal.subscriberCount(), 2u);
    {
        // Moving hands the registration over and leaves c inactive. The new owner ends with this
        // block and unsubscribes, so the third raise reaches only the first handler.
        Subscription moved = std::move(c);
        EXPECT_FALSE(c.active());
    }
    signal.Raise(3);
    EXPECT_EQ(calls.back(), "a3");
    EXPECT_EQ(signal.subscriberCount(), 1u);
}

TEST(Signal, SubscriptionOutlivingItsSignalIsHarmless) {
    Subscription s;
    {
        auto signal = std::make_unique<Signal<>>();
        s = signal->Subscribe([] {});
        EXPECT_TRUE(s.active());
    }
    // The signal died with the block above, so this reset has nothing left to unsubscribe from and
    // must not reach for it.
    s.reset();
    EXPECT_FALSE(s.active());
}

TEST(Signal, HandlerMayDestroyTheSignalItIsRaisedFrom) {
    auto signal = std::make_unique<Signal<>>();
    int later = 0;
    // The signal is destroyed while its own Raise is still running, so Raise cannot rely on the
    // signal's members once a handler has returned.
    Subscription a = signal->Subscribe([&] { signal.reset(); });
    Subscription b = signal->Subscribe([&] { ++later; });
    signal->Raise();
    EXPECT_EQ(signal, nullptr);
    EXPECT_EQ(later, 1) << "handlers of a raise that began still run";
}

}  // namespace
}  // namespace easel
