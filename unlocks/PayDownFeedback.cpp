/*
 * Turns a locked area's calls into looks. SetFullPrice and Paid turn the price left into a paid
 * fraction for the fill, and a real payment also sets off the sparkle, the landing coin and the
 * label's jump. PlayerEntered and PlayerLeft only set a flag, which Update follows by moving the
 * marking's emission towards its target. Unlocked clears that flag and pops the revealed objects;
 * the engine's tween manager runs the scale changes.
 */
#include "unlocks/PayDownFeedback.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/TweenManager.h"
#include "platform/data/Fields.h"
#include "platform/data/Instantiate.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

namespace easel::game {
namespace {
constexpr float kEmissionPerSecond = 4.0f;  // how fast the marking brightens and fades
constexpr float kLabelJump = 1.3f;          // the price label's size at a payment, times its rest
constexpr float kLabelSettle = 0.16f;       // seconds back to rest
constexpr float kPopFrom = 0.2f;            // an unlocked object's size at the pop's start
constexpr float kPopOvershoot = 1.15f;
}  // namespace

// Before a payment the fraction is 0, which hides the fill.
void PayDownFeedback::Start() { ShowFill(); }

void PayDownFeedback::SetFullPrice(int price) {
    fullPrice_ = std::max(fullPrice_, price);
    // Goes through Paid for the fill alone: at the highest price seen, Paid returns before the
    // payment effects.
    Paid(price);
}

void PayDownFeedback::PlayerEntered() { playerOn_ = true; }
void PayDownFeedback::PlayerLeft() { playerOn_ = false; }

void PayDownFeedback::Update() {
    const float target = playerOn_ ? standingEmission : 0.0f;
    const float step = kEmissionPerSecond * Time::deltaTime();
    // The clamp stops the emission at its target instead of swinging past it: 0 to 0.55 at 4 per
    // second takes about 0.14 seconds.
    emission_ = emission_ < target ? std::min(target, emission_ + step) : std::max(target, emission_ - step);
    if (marking) {
        Material m = marking->material();
        m.emission = emission_;
        marking->SetMaterial(0, m);
    }
}

void PayDownFeedback::Paid(int priceLeft, float flightSeconds) {
    fullPrice_ = std::max(fullPrice_, priceLeft);
    // With 40 left of 100 this gives 1 - 0.4 = 0.6. If no price above 0 was ever seen, the area
    // counts as fully paid, which also avoids a division by zero.
    fraction_ = fullPrice_ > 0 ? 1.0f - static_cast<float>(std::max(priceLeft, 0)) / static_cast<float>(fullPrice_) : 1.0f;
    ShowFill();
    if (priceLeft == fullPrice_) return;  // nothing paid yet: no jump
    // Restarting a sparkle at every payment would keep it at its first instant; let it run.
    if (paySparkle && !paySparkle->isPlaying()) paySparkle->Play();
    LandCoin(flightSeconds);
    if (GameObject* label = priceLabel.get()) {
        Transform& t = label->transform();
        // The rest size is read once, before the first jump; read at a later payment, it could
        // catch the label still enlarged, and the label would grow from payment to payment.
        if (!labelRestKnown_) {
            labelRest_ = t.localScale();
            labelRestKnown_ = true;
        }
        // The tween of the last payment must end first, or two would drive the same scale.
        labelTween_.Kill();
        t.SetLocalScale(labelRest_ * kLabelJump);
        labelTween_ = Engine::Current()->tweens().Scale(t, labelRest_, kLabelSettle);
    }
}

void PayDownFeedback::LandCoin(float delay) {
    const GameObject* original = landingCoin.get();
    GameObject* label = priceLabel.get();
    if (!original || !label) return;
    const Vec3 at = label->transform().position();
    // It lands just above the digits and hops clear of them, so the count stays readable.
    GameObject* coin = Instantiate(*original, Vec3(at.x, at.y + 0.7f, at.z + 0.3f), Quat(1, 0, 0, 0));
    if (!coin) return;
    coin->name = "LandingCoin";
    Transform& t = coin->transform();
    const Vec3 size = t.localScale();
    // The authored size is kept above, then the coin waits at size 0 until the thrown one has
    // arrived.
    t.SetLocalScale(Vec3(0));
    TweenManager& tweens = Engine::Current()->tweens();
    // The callback runs later, so it holds a Ref and skips a coin that is gone by then.
    Ref<GameObject> ref(coin);
    tweens.NewSequence(coin)
        .AppendInterval(delay)
        .Append(tweens.Scale(t, size * 1.2f, 0.07f))
        .Join(tweens.Move(t, Vec3(at.x, at.y + 1.6f, at.z + 0.6f), 0.3f).SetEase(Ease::OutCubic))
        .Append(tweens.Scale(t, Vec3(0), 0.23f).SetEase(Ease::InQuad))
        .AppendCallback([ref] {
            if (ref) Destroy(ref.get());
        });
}

void PayDownFeedback::ShowFill() {
    if (!fill) return;
    // Never quite 0, so the fill shows as a dot the moment paying starts.
    const float f = fraction_ <= 0 ? 0.0f : std::max(fraction_, 0.06f);
    // With 2 of 100 paid, f is raised from 0.02 to 0.06; only an unpaid price hides the fill.
    fill->SetActive(f > 0);
    Transform& t = fill->transform();
    const Vec3 s = t.localScale();
    t.SetLocalScale(Vec3(f, s.y, f));
}

void PayDownFeedback::Unlocked(const std::vector<GameObject*>& revealed) {
    // Lets the marking fade even if the player still stands there.
    playerOn_ = false;
    if (unlockBurst) unlockBurst->Play();
    TweenManager& tweens = Engine::Current()->tweens();
    for (GameObject* g : revealed) {
        if (!g) continue;
        Transform& t = g->transform();
        // The current scale is taken as the rest size, so the object must not be in mid-pop here.
        // A size of 2 goes to 0.4, then 2.3, then back to 2.
        const Vec3 rest = t.localScale();
        t.SetLocalScale(rest * kPopFrom);
        tweens.NewSequence(g)
            .Append(tweens.Scale(t, rest * kPopOvershoot, 0.22f).SetEase(Ease::OutCubic))
            .Append(tweens.Scale(t, rest, 0.14f).SetEase(Ease::InOutQuad));
    }
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<PayDownFeedback>("PayDownFeedback");
    Fields<PayDownFeedback>()
        .Field("marking", &PayDownFeedback::marking)
        .Field("standingEmission", &PayDownFeedback::standingEmission)
        .Field("fill", &PayDownFeedback::fill)
        .Field("priceLabel", &PayDownFeedback::priceLabel)
        .Field("paySparkle", &PayDownFeedback::paySparkle)
        .Field("unlockBurst", &PayDownFeedback::unlockBurst)
        .Field("landingCoin", &PayDownFeedback::landingCoin);
});

}  // namespace easel::game
