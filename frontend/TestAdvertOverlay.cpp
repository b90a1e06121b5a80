/*
 * Draws the local client's test adverts and turns presses on them into calls on that client. It
 * keeps no advert state of its own: painting and pressing both ask the client what is showing and
 * use the same rectangle functions, so what is drawn and what can be pressed stay in step.
 * Positions are in pixels with y pointing up.
 */
#include "frontend/TestAdvertOverlay.h"

#include <algorithm>

#include "frontend/Renderer.h"
#include "platform/clients/LocalAdvertisingClient.h"
#include "platform/clients/Services.h"

namespace easel {

LocalAdvertisingClient* TestAdvertOverlay::client() const {
    if (fixed_) return fixed_;
    // The cast gives null when another kind of client is installed; the callers then draw nothing
    // and take no press.
    return dynamic_cast<LocalAdvertisingClient*>(&Services::advertising());
}

bool TestAdvertOverlay::blocking() const {
    const LocalAdvertisingClient* c = client();
    return c && c->IsShowing();
}

ScreenRect TestAdvertOverlay::CloseButtonRect(Vec2 screen) {
    // Sized from the shorter side so it fits both orientations. On a 1000 x 2000 screen, s is 120
    // and the button runs from (838, 1838) to (958, 1958).
    const float s = std::min(screen.x, screen.y) * 0.12f;
    const Vec2 max{screen.x - s * 0.35f, screen.y - s * 0.35f};
    return {max - Vec2(s), max};
}

ScreenRect TestAdvertOverlay::BannerRect(bool atTop, Vec2 screen) {
    const float h = screen.y * 0.07f;
    return atTop ? ScreenRect{{0, screen.y - h}, screen} : ScreenRect{{0, 0}, {screen.x, h}};
}

namespace {
bool BannerAtTop(const LocalAdvertisingClient& c, const std::string& id) {
    const auto placement = c.BannerPlacement(id);
    return placement && placement->first == BannerPosition::TopCenter;
}
}  // namespace

bool TestAdvertOverlay::HandlePress(Vec2 pixel, Vec2 screen) {
    LocalAdvertisingClient* c = client();
    if (!c) return false;
    // The panel is tested before the banners because it covers them; it takes the press wherever
    // it lands.
    if (c->IsShowing()) {
        if (CloseButtonRect(screen).Contains(pixel)) c->Close();
        else c->Click();
        return true;
    }
    for (const std::string& id : c->VisibleBanners())
        if (BannerRect(BannerAtTop(*c, id), screen).Contains(pixel)) {
            c->ClickBanner(id);
            return true;
        }
    return false;
}

void TestAdvertOverlay::Paint(UiPainter& p, Vec2 screen) const {
    const LocalAdvertisingClient* c0 = client();
    if (c0) {
        for (const std::string& id : c0->VisibleBanners()) {
            const ScreenRect r = BannerRect(BannerAtTop(*c0, id), screen);
            const Color bg = c0->BannerPlacement(id)->second;
            p.Rect(r.min, r.max, bg);
            // Weighted brightness picks a readable ink: a pure green strip gives 0.59 and dark
            // text, a pure red one 0.3 and white text.
            const float lum = 0.3f * bg.r + 0.59f * bg.g + 0.11f * bg.b;
            const Color ink = lum > 0.5f ? Color{0.1f, 0.1f, 0.15f, 1} : Color{1, 1, 1, 1};
            p.Text("Test banner", r.min, r.max, r.size().y * 0.45f, ink);
        }
    }
    // Painted after the banners so that the panel lies over them.
    if (c0 && c0->IsShowing()) {
        const AdInfo& info = *c0->showing();
        const bool rewarded = info.format == AdFormat::Rewarded;
        p.Rect({0, 0}, screen, {0.08f, 0.09f, 0.14f, 0.96f});
        const float u = std::min(screen.x, screen.y);
        const Vec2 c = screen * 0.5f;
        p.Rect(c - Vec2(u * 0.42f, u * 0.5f), c + Vec2(u * 0.42f, u * 0.5f), {0.98f, 0.98f, 1, 1}, u * 0.06f);
        p.Icon(c + Vec2(-u * 0.18f, u * 0.05f), c + Vec2(u * 0.18f, u * 0.41f), rewarded ? "stars" : "money",
               {1, 1, 1, 1});
        p.Text(rewarded ? "Rewarded test advert" : "Test advert", c - Vec2(u * 0.4f, u * 0.1f),
               c + Vec2(u * 0.4f, 0), u * 0.075f, {0.15f, 0.15f, 0.25f, 1});
        p.Text(rewarded ? "Close it to collect your reward" : info.networkName, c - Vec2(u * 0.4f, u * 0.22f),
               c - Vec2(-u * 0.4f, u * 0.12f), u * 0.05f, {0.35f, 0.35f, 0.45f, 1});
        const ScreenRect close = CloseButtonRect(screen);
        p.Rect(close.min, close.max, {1, 1, 1, 0.92f}, close.size().x * 0.5f);
        p.Text("X", close.min, close.max, close.size().y * 0.6f, {0.1f, 0.1f, 0.15f, 1});
    }
}

}  // namespace easel
