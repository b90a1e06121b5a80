#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/clients/LocalAdvertisingClient.h"
#include "platform/clients/ServiceClientsSystem.h"
#include "platform/clients/Services.h"

namespace easel {
namespace {

// The engine's frames drive the advertising client: a one-second load completes on the
// 50th frame of 0.02 s and its handler runs inside that frame's Step.
TEST(ServiceClientsSystem, EngineFramesDeliverClientEvents) {
    Services::Reset();
    Engine engine;
    engine.AddSystem(std::make_unique<ServiceClientsSystem>());
    auto* ads = Services::SetAdvertising(std::make_unique<LocalAdvertisingClient>());
    ads->SetLoadDelay(1.0f);
    int loadedOnFrame = -1;
    int frame = 0;
    Subscription init = ads->initialized.Subscribe([&] { Services::advertising().LoadInterstitial("1111111111111111"); });
    Subscription loaded = ads->interstitialEvents.loaded.Subscribe([&](const AdInfo&) { loadedOnFrame = frame; });
    ads->Initialize("key");
    for (frame = 1; frame <= 60 && loadedOnFrame < 0; ++frame) engine.Step(0.02f);
    // Initialised during frame 1; the load asked for then is due one second later: frame 51.
    EXPECT_EQ(loadedOnFrame, 51);
    Services::Reset();
}

}  // namespace
}  // namespace easel
