/*
 * Turns a touched coin into money in the wallet. Contact is passed on to CoinParent, while
 * JumpCoin flies a single coin in two tween stages: a rise with growth, whose move starts the
 * second stage on completion, then a jump with shrinking. Land credits the amount when the jump
 * ends, and the coin is destroyed once the whole landing sequence completes.
 */
#include "customers/Coin.h"

#include <algorithm>

#include "customers/CoinParent.h"
#include "platform/clients/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/TweenManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/SoundPlayer.h"
#include "player/Player.h"
#include "player/PlayerInteractionDetector.h"

namespace easel::game {
void Coin::Start() {
    I_Interactive::Start();
    if (Transform* parent = transform().parent()) coinParent = parent->gameObject().GetComponent<CoinParent>();
    Engine::Current()->tweens().SetCapacity(CoinParent::kTweenCapacity, CoinParent::kSequenceCapacity);
}

void Coin::OnInteractionStay() {
    if (!coinParent || !coinParent->isCollectible) return;
    CoinParent::CollectEveryCollectiblePile();
}

void Coin::JumpCoin(float jumpTime, int _coinAmount) {
    // The callbacks capture this shared pointer, so the flight data lives as long as one of them
    // needs it; a coin without a pile gets its own.
    std::shared_ptr<CoinPileFlight> flight = coinParent ? coinParent->flight() : std::make_shared<CoinPileFlight>();
    Player* player = Player::Instance.get();
    if (!player || player->transform().childCount() == 0) {
        // Nobody to fly to: the money is not lost.
        if (player) player->PlayerCoinIncrease(_coinAmount);
        Destroy(&gameObject());
        return;
    }
    Transform& anchor = *player->transform().GetChild(0);
    // Reparenting comes before localPosition is read below, so the rise target is in the anchor's
    // frame.
    transform().SetParent(&anchor, true);

    Engine& engine = *Engine::Current();
    Random& random = engine.random();
    const float ox = random.Range(-1.5f, 1.5f);
    const float oy = random.Range(2.0f, 5.0f);
    const float oz = random.Range(-1.5f, 1.5f);
    TweenManager& tweens = engine.tweens();
    Transform& self = transform();
    const Vec3 riseTo = self.localPosition() + Vec3(ox, oy, oz);

    Tween move = tweens.LocalMove(self, riseTo, kRiseSeconds).OnComplete([this, jumpTime, _coinAmount, flight] {
        Player* p = Player::Instance.get();
        if (!p || p->transform().childCount() == 0) return;
        // The landing point: the anchor's own place within the player, in the anchor's frame.
        const Vec3 to = p->transform().GetChild(0)->localPosition();
        TweenManager& tw = Engine::Current()->tweens();
        Transform& t = transform();
        Tween jump = tw.LocalJump(t, to, kJumpPower, 1, jumpTime).OnComplete([this, _coinAmount, flight] {
            Land(_coinAmount, flight);
        });
        // Half of the scale at this moment, not of the original: a coin that began at 1 and has
        // grown to 1.5 ends at 0.75.
        Tween shrink = tw.Scale(t, t.localScale() * 0.5f, jumpTime);
        Sequence landing = tw.NewSequence(&gameObject());
        landing.Append(jump).Join(shrink).OnComplete([this] { Destroy(&gameObject()); });
    });
    Tween grow = tweens.Scale(self, self.localScale() * kRiseScale, kRiseSeconds);
    Sequence rise = tweens.NewSequence(&gameObject());
    rise.Append(grow).Join(move).OnComplete([flight] { CoinParent::RiseHaptic(*flight); });
}

void Coin::Land(int coinAmount, const std::shared_ptr<CoinPileFlight>& flight) {
    Services::haptics().Light();
    if (Player* p = Player::Instance.get()) p->PlayerCoinIncrease(coinAmount);
    // The coin is about to be destroyed, so the detector has to let go of it first.
    if (playerInteractionDetector) playerInteractionDetector->Remove(this);
    // Each coin of a pile clinks a little higher than the one before.
    PlaySound("coinCollect", 0.7f, std::min(1.0f + 0.08f * static_cast<float>(flight->landed), 2.2f));
    // Counted after the sound, so the pitch depends on the coins landed before this one: 0 gives
    // 1.0, 5 give 1.4, and from 15 on it stays at 2.2.
    ++flight->landed;
}

static TypeRegistrar reg([] { TypeRegistry::Register<Coin, I_Interactive>("Coin"); });

}  // namespace easel::game
