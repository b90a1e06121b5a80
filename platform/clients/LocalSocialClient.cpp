/*
 * Simulates an initialisation that takes time: Initialize sets a due time on a clock that only
 * Tick advances, and Tick settles the outcome.
 */
#include "platform/clients/LocalSocialClient.h"

#include "platform/core/Log.h"

namespace easel {

void LocalSocialClient::Initialize(std::function<void()> onComplete) {
    ++initializeCalls_;
    if (initializing_ || initialized_) return;
    initializing_ = true;
    pending_ = std::move(onComplete);
    due_ = now_ + delay_;
}

void LocalSocialClient::ActivateApp() {
    if (!initialized_) {
        ++ignoredActivations_;
        Log::Warning("social: activate app before initialisation, ignored");
        return;
    }
    ++activations_;
}

void LocalSocialClient::Tick(float dt) {
    if (dt > 0) now_ += dt;
    // The tolerance absorbs float rounding: three ticks of 0.1f sum to about 0.3000000045, just
    // under a 0.3f delay of about 0.3000000119.
    if (!initializing_ || now_ + 1e-6 < due_) return;
    initializing_ = false;
    initialized_ = !failInit_;
    // A failed initialisation may be tried again by a later Initialize.
    auto callback = std::move(pending_);
    // Emptied before the call, so a callback that retries Initialize after a failure keeps its
    // newly stored callback.
    pending_ = nullptr;
    if (callback) callback();
}

}  // namespace easel
