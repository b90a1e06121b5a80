#pragma once
// The calls the drawing and the VIP flow make into the first-time guide. The guide is a
// separate part that may not be in a level at all, so each call is a slot the guide fills
// when it starts (and empties when it goes); an empty slot does nothing. None of them
// returns anything the caller acts on, except the information-canvas flag, which the guide
// owns and the draw-area unlock reads and clears.
#include <functional>

namespace easel::game {

class CustomerAI;

struct GuideCalls {
    std::function<void(bool)> OpenObj;                       // the first drawing is done
    std::function<void()> CashLookCustomerFull;              // the payment queue is full
    std::function<void(CustomerAI&)> VipCustomerAreaLook;    // a VIP opened its offer zone
    std::function<void()> UpgradeLook;                       // the fifth VIP sale of the scene
    // A newly given colour is being announced on the information canvas.
    bool infocanvasActive = false;

    static GuideCalls& Get();
};

}  // namespace easel::game
