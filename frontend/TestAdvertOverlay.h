#pragma once
// The local advertising client's test adverts as the player sees them: a full-screen panel
// while an interstitial or rewarded advert is showing, with a close button (a rewarded one
// says it pays out when closed). While the panel is up
// it takes every press: the close button closes the advert (LocalAdvertisingClient::Close,
// which pays a rewarded one), a press elsewhere on it counts as a tap on the advert.
// A visible banner is a strip across the top or bottom of the screen on its background
// colour; a press on it is a tap on the banner and does not reach the game.
#include "platform/core/MathTypes.h"
#include "platform/ui/UIRect.h"

namespace easel {

class LocalAdvertisingClient;
class UiPainter;

class TestAdvertOverlay {
public:
    // With no client given, the overlay follows the one installed in Services (when it is
    // the local client), looked up at every call since a runner may replace it.
    explicit TestAdvertOverlay(LocalAdvertisingClient* client = nullptr) : fixed_(client) {}
    LocalAdvertisingClient* client() const;

    bool blocking() const;  // an advert panel is on screen
    // A press at `pixel` on a screen of `screen` pixels; true when the overlay took it.
    bool HandlePress(Vec2 pixel, Vec2 screen);
    void Paint(UiPainter& painter, Vec2 screen) const;

    static ScreenRect CloseButtonRect(Vec2 screen);
    // The strip a banner takes: the full width, 7 % of the height, at the top or bottom.
    static ScreenRect BannerRect(bool atTop, Vec2 screen);

private:
    LocalAdvertisingClient* fixed_;
};

}  // namespace easel
