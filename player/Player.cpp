/*
 * Holds the player's wallet and shows it on screen. Every change here goes through SetWallet,
 * which stores the amount and refreshes the text together. Income then informs the tutorial guide,
 * while a payment to a place in the world also throws a coin and gives a haptic tap. Without
 * wallet data the balance reads 0 and nothing is stored.
 */
#include "player/Player.h"

#include <algorithm>
#include <limits>
#include <string>

#include "player/CoinText.h"
#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/data/Instantiate.h"
#include "platform/core/TweenManager.h"
#include "platform/clients/Services.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "player/I_Interactive.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/UIText.h"
#include "shell/PlayerDataSO.h"
#include "shell/TutorialDataSO.h"
#include "tutorial/TutorialManager.h"

namespace easel::game {

void Player::Awake() {
    // A second player removes its whole object and returns before touching the shared instance,
    // the layer or the coin text.
    if (Instance && Instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    Instance = this;
    gameObject().SetLayer(kPlayerLayer);
    coinTextScript = FindObjectOfType<CoinText>();
    if (coinTextScript) coinText = coinTextScript->gameObject().GetComponent<UIText>();
}

void Player::Start() {
    RefreshCoinText();
    playerNavmeshObstacle = gameObject().GetComponentInChildren<NavMeshObstacle>(true);
}

void Player::OnDestroy() {
    // Only the registered player clears the reference, so a duplicate's end leaves it in place.
    if (Instance.get() == this) Instance.reset();
}

int Player::wallet() const { return playerDataSO ? playerDataSO->playerCoin : 0; }

void Player::SetWallet(int coins) {
    if (!playerDataSO) return;
    playerDataSO->playerCoin = coins;
    RefreshCoinText();
}

void Player::RefreshCoinText() {
    if (coinText) coinText->text = std::to_string(wallet());
}

namespace {
// The wallet holds at the ends of the int range instead of wrapping round.
int Saturated(long long coins) {
    // The sum arrives as long long, so it cannot overflow before the clamp: 2147483000 plus 1000
    // becomes 2147483647.
    return static_cast<int>(std::clamp<long long>(coins, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void Player::PlayerCoinIncrease(int _coinAmount) {
    SetWallet(Saturated(static_cast<long long>(wallet()) + _coinAmount));
    // Runs after the wallet is stored, since the guide is given the new total.
    TutorialArtistAreaLook();
}

void Player::PlayerCoinDecrease(const Vec3& _finishPos, float _time, int _money) {
    // With an empty wallet nothing happens at all: no coin flies and no haptic plays.
    if (!playerDataSO || wallet() <= 0) return;
    SetWallet(Saturated(static_cast<long long>(wallet()) - _money));
    ThrowCoin(_finishPos, _time);
    Services::haptics().Light();
}

// The quiet form of payment, with the same guard but no coin and no haptic.
void Player::PlayerUpgradeCoinDecrease(int _coinAmount) {
    if (!playerDataSO || wallet() <= 0) return;
    SetWallet(Saturated(static_cast<long long>(wallet()) - _coinAmount));
}

void Player::ThrowCoin(const Vec3& finishPos, float time) {
    if (!coinPrefab) return;
    // The coin starts one unit above the player's position and ends at height 0, whatever the
    // height of finishPos.
    const Vec3 start = transform().position() + Vec3(0, 1, 0);
    GameObject* coin = Instantiate(*coinPrefab, start, Quat(1, 0, 0, 0));
    if (!coin) return;
    // The callback holds a Ref rather than the raw pointer, so a coin destroyed during its flight
    // is not destroyed again.
    Ref<GameObject> coinRef(coin);
    Engine::Current()->tweens()
        .Move(coin->transform(), Vec3(finishPos.x, 0, finishPos.z), time)
        .OnComplete([coinRef] {
            if (coinRef) Destroy(coinRef.get());
        });
}

void Player::TutorialArtistAreaLook() {
    // The guide points at the first artist area once the wallet can pay for it.
    TutorialManager* guide = TutorialManager::Instance.get();
    const TutorialDataSO* flags = guide ? guide->tutorialDataSO.get() : nullptr;
    // Each increase is reported until the flag is set; the amount is judged by the guide, not
    // here.
    if (flags && !flags->ArtistAreaLook) guide->WalletIncreased(wallet());
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<Player>("Player");
    Fields<Player>()
        .Field("playerDataSO", &Player::playerDataSO)
        .Field("coinPrefab", &Player::coinPrefab)
        .Field("playerUpgradeParticle", &Player::playerUpgradeParticle);
});

}  // namespace easel::game
