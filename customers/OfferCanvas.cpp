/*
 * Passes the panel's button presses to the customer and runs the patience bar. ButtonAction does
 * nothing until customerAI is set. AngryBarValueChange tweens the fill and, past the threshold,
 * ends the haggle; ResetOfferCanvas undoes what that did to the bar and buttons.
 */
#include "customers/OfferCanvas.h"

#include "customers/CustomerAI.h"
#include "platform/core/TweenShortcuts.h"
#include "platform/data/Fields.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITweens.h"
#include "tutorial/TutorialManager.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<OfferCanvas, Behaviour>("OfferCanvas");
    Fields<OfferCanvas>()
        .Field("bar_Image", &OfferCanvas::bar_Image)
        .Field("moreMoneyButton", &OfferCanvas::moreMoneyButton)
        .Field("acceptMoneyButton", &OfferCanvas::acceptMoneyButton);
    TypeRegistry::Operation<OfferCanvas, int>("ButtonAction", &OfferCanvas::ButtonAction);
});

void OfferCanvas::ButtonAction(int _value) {
    CustomerAI* vip = customerAI.get();
    if (!vip) return;
    if (_value == 0) {
        vip->NewGiveOffer();
    } else if (_value == 1) {
        vip->VIPBuy();
        // The equality test fires on the fifth sale alone, and the count rises even when there is
        // no guide.
        if (++salesCount == kUpgradeLookSale)
            if (TutorialManager* guide = TutorialManager::Instance.get()) guide->UpgradeLook();
    }
}

void OfferCanvas::AngryBarValueChange(float _value) {
    UIImage* bar = bar_Image.get();
    if (!bar || bar->fillAmount >= 1.0f) return;
    // The tween finishes later, so the callback holds a Ref and checks it in case the panel is
    // gone by then.
    Ref<OfferCanvas> self(this);
    // From a fill of 0.5, a step of 0.25 ends at 0.75 and nothing more happens; the next ends at
    // 1.0, above 0.9, and the VIP gives up.
    DoFillAmount(*bar, bar->fillAmount + _value, kBarSeconds).OnComplete([self] {
        if (!self || !self->bar_Image) return;
        UIImage& b = *self->bar_Image;
        if (b.fillAmount <= kAngryAbove) return;
        if (Transform* parent = b.transform().parent()) {
            // Read before the pulse starts, so that the sequence can return to exactly this size.
            const Vec3 scale = parent->localScale();
            Transform* p = parent;
            DoSequence(&parent->gameObject())
                .Append(DoScale(*p, scale * 1.15f, 0.5f))
                .Append(DoScale(*p, scale, 0.5f))
                .AppendCallback([p, scale, obj = Ref<GameObject>(&parent->gameObject())] {
                    if (obj) p->SetLocalScale(scale);
                });
        }
        b.color = Color{1, 0, 0, 1};
        if (self->customerAI) self->StartRoutine(self->customerAI->VipNotBuy());
        if (self->moreMoneyButton) self->moreMoneyButton->SetActive(false);
        if (self->acceptMoneyButton) self->acceptMoneyButton->SetActive(false);
    });
}

// Leaves customerAI and salesCount as they are, so the sales count carries on across customers.
void OfferCanvas::ResetOfferCanvas() {
    if (moreMoneyButton) moreMoneyButton->SetActive(true);
    if (acceptMoneyButton) acceptMoneyButton->SetActive(true);
    if (bar_Image) {
        bar_Image->fillAmount = 0;
        bar_Image->color = Color{1, 1, 1, 1};
    }
}

}  // namespace easel::game
