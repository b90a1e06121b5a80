#pragma once
// The social-network client, used only to initialise the network's library and to report
// that the app was activated. Game code reaches it through Services::social().
#include <functional>

namespace easel {

class SocialClient {
public:
    virtual ~SocialClient() = default;
    // Starts initialisation; `onComplete` runs on the main thread (from Tick) when it ends,
    // successfully or not: IsInitialized() then tells which. Later calls while initialising
    // or initialised are ignored (their callback is not called).
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual bool IsInitialized() const = 0;
    // Reports an activation of the app; ignored before initialisation.
    virtual void ActivateApp() = 0;
    // Delivers pending completion callbacks; `dt` is the frame time in seconds.
    virtual void Tick(float dt) = 0;
};

}  // namespace easel
