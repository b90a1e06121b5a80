#pragma once
// What the upgrade stand offers at this moment, with its prices: one entry per purchase
// button of the canvas (the cashier, three assistants, the player's capacity and charging
// speed, the assistants' speed and capacity), worked out from the level's economy asset and
// the player's capacity level alone. The canvas shows exactly this, and the scripted player
// and the balance report read the same list, so none of them can take a purchase for offered
// that the stand does not sell.
//
// The rules:
//   - a hire is done once its flag is set; an assistant number outside the price table is no
//     button at all; one past the level's assistant list shows its price but is not for sale;
//   - a level purchase is done once its counter reaches its table's length (nothing more to
//     buy); its price is the table entry at the counter;
//   - the assistants' speed and capacity are for sale only while the first or the third
//     assistant is hired (the second alone does not count); without them they show their
//     next price (if any) but are not for sale, and an exhausted table shows no done mark.
// Whether the wallet covers a price is the caller's question (affordable()).
#include <array>
#include <cstdint>
#include <string>

namespace easel::game {

class AssistantRoster;
class LevelUpFeaturesDataSO;

enum class StandItem : std::uint8_t {
    Cashier,
    Assistant1,
    Assistant2,
    Assistant3,
    Capacity,           // the player's carrying capacity
    ChargingSpeed,      // the player's charging speed
    AssistantSpeed,
    AssistantCapacity,
};
inline constexpr int kStandItems = 8;

struct StandOffer {
    enum class Status : std::uint8_t {
        Absent,  // no button for it (no player data, an assistant outside the price table)
        Shown,   // on the canvas but not for sale now (hasPrice says whether a price shows)
        OnSale,  // for sale at `price` (pressable once the wallet covers it)
        Done,    // hired, or its table bought out
    };
    StandItem item = StandItem::Cashier;
    Status status = Status::Absent;
    bool hasPrice = false;  // `price` is the hire's price or the next level's
    int price = 0;          // whole coins; 0 without a price
    int level = 0;          // level purchases: the counter now (buying makes it level + 1)

    bool onSale() const { return status == Status::OnSale; }
    bool done() const { return status == Status::Done; }
    // Nothing more to buy: hired, or the table exhausted (also while not for sale).
    bool maxed() const { return done() || (status == Status::Shown && !hasPrice); }
    bool affordable(int wallet) const { return onSale() && wallet >= price; }
    bool staffPage() const { return item <= StandItem::Assistant3; }
};

// Indexed by StandItem.
using StandOfferList = std::array<StandOffer, kStandItems>;

// The stand's offers for an economy, the player's capacity level (playerLevelNumber; negative
// without player data, which leaves the capacity absent) and the number of assistants in the
// level's list (negative without a roster: no bound, as the hire itself then has none).
StandOfferList StandOffers(const LevelUpFeaturesDataSO& economy, int playerLevel, int assistantsInLevel);

// The same for the running level: its economy, the player's level and `roster` (none: no
// bound). False, and the list left as it was, while the scene has no economy.
bool CurrentStandOffers(const AssistantRoster* roster, StandOfferList& out);

inline const StandOffer& Offer(const StandOfferList& offers, StandItem item) { return offers[static_cast<int>(item)]; }

// The cheapest offer for sale among the staff (hires) and/or the upgrades (levels); nullptr
// when none is.
const StandOffer* CheapestOnSale(const StandOfferList& offers, bool staff, bool upgrades);

// How reports and logs name a purchase: "Cashier", "Assistant 2", or a level purchase with the
// level it buys ("Capacity 3", "Charging speed 1", "Assistant speed 2", "Assistant capacity 1").
std::string StandPurchaseName(StandItem item, int levelBought);
// The name of buying this offer now.
inline std::string PurchaseName(const StandOffer& o) { return StandPurchaseName(o.item, o.level + 1); }

}  // namespace easel::game
