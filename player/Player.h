#pragma once
// The player character's root behaviour: the singleton other parts reach the player through,
// its move and carry states, and the wallet. Every change of PlayerDataSO::playerCoin goes
// through one of the three wallet operations below, which also refresh the wallet text. The
// wallet saturates at the ends of the 32-bit range rather than overflowing.
#include "platform/core/Behaviour.h"
#include "platform/data/ContentTemplateRef.h"
#include "platform/core/MathTypes.h"
#include "shell/GameLayers.h"  // kPlayerLayer, the player's own layer

namespace easel {
class UIText;
class NavMeshObstacle;
class ParticleEffect;
}  // namespace easel

namespace easel::game {

class PlayerDataSO;
class CoinText;

enum class PlayerMoveState : int { Stop = 0, Move = 1 };
enum class PlayerInteractionState : int { NoInteraction = 0, Carrying = 1 };

class Player : public Behaviour {
public:
    // The singleton; reads as none once the player is removed.
    static inline Ref<Player> Instance;

    Ref<PlayerDataSO> playerDataSO;                 // the wallet and capacity level; authored
    PlayerMoveState playerMoveState = PlayerMoveState::Stop;  // written by the movement each fixed step
    PlayerInteractionState playerInteractionState = PlayerInteractionState::NoInteraction;
    TemplateRef coinPrefab;                         // the coin thrown into a locked area; authored
    Ref<CoinText> coinTextScript;                   // found on creation
    Ref<UIText> coinText;                           // the text on coinTextScript's object; shows the wallet
    bool cashFull = false;                          // a coin-pile collection is running (coin piles)
    Ref<NavMeshObstacle> playerNavmeshObstacle;     // found before the first frame
    Ref<ParticleEffect> playerUpgradeParticle;      // played after some upgrades; authored

    // Wallet + _coinAmount; wallet text refreshed; then the tutorial's artist-area look may start.
    void PlayerCoinIncrease(int _coinAmount);
    // Pays _money coins into a locked area. With a wallet of 0 or less it does nothing at all;
    // otherwise wallet - _money, text refreshed, a coin thrown from above the player to
    // (_finishPos.x, 0, _finishPos.z) in _time seconds, and a light haptic pulse.
    void PlayerCoinDecrease(const Vec3& _finishPos, float _time, int _money);
    // Pays an upgrade, hire or colour price at once: with a wallet above 0, wallet -
    // _coinAmount and text refreshed; no coin, no pulse. Otherwise nothing.
    void PlayerUpgradeCoinDecrease(int _coinAmount);

    // The wallet, or 0 when no data asset is set.
    int wallet() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetWallet(int coins);
    void RefreshCoinText();
    void ThrowCoin(const Vec3& finishPos, float time);
    void TutorialArtistAreaLook();
};

}  // namespace easel::game
