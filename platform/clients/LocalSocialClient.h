#pragma once
// The offline social-network client. Initialize completes at the first Tick at or after
// the initialisation delay (0 by default: the next Tick), successfully unless set to fail;
// the completion callback runs from that Tick. Activations are counted for tests.
#include <functional>

#include "platform/clients/SocialClient.h"

namespace easel {

class LocalSocialClient : public SocialClient {
public:
    void Initialize(std::function<void()> onComplete) override;
    bool IsInitialized() const override { return initialized_; }
    void ActivateApp() override;
    void Tick(float dt) override;

    void SetFailInitialization(bool fail) { failInit_ = fail; }
    void SetInitializationDelay(float seconds) { delay_ = seconds < 0 ? 0 : seconds; }
    int activations() const { return activations_; }
    int ignoredActivations() const { return ignoredActivations_; }
    int initializeCalls() const { return initializeCalls_; }

private:
    std::function<void()> pending_;
    bool initializing_ = false;
    bool initialized_ = false;
    bool failInit_ = false;
    float delay_ = 0;
    double now_ = 0;
    double due_ = 0;
    int activations_ = 0;
    int ignoredActivations_ = 0;
    int initializeCalls_ = 0;
};

}  // namespace easel
