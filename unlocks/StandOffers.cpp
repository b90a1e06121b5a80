/*
 * Works out what each purchase button has to offer from the economy asset, the capacity level and
 * the roster size. StandOffers fills the fixed list from its arguments alone, and
 * CurrentStandOffers feeds it the running level's data. CheapestOnSale then picks from such a
 * list, going by the status set here, so a rule about what is for sale belongs in StandOffers.
 */
#include "unlocks/StandOffers.h"

#include <vector>

#include "player/Player.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/PlayerDataSO.h"
#include "unlocks/UpgradeTargets.h"

namespace easel::game {
namespace {

using Status = StandOffer::Status;

// The price stays set on a finished hire too, so hasPrice alone does not mean the offer can be
// bought; the status decides.
StandOffer Hire(StandItem item, bool hired, int price) {
    StandOffer o;
    o.item = item;
    o.hasPrice = true;
    o.price = price;
    o.status = hired ? Status::Done : Status::OnSale;
    return o;
}

// A level purchase: done once the counter is past its table (a negative counter too: it has
// no price either).
StandOffer Level(StandItem item, int counter, const std::vector<int>& table, bool forSale) {
    StandOffer o;
    o.item = item;
    o.level = counter;
    // With a table of {50, 80}, counter 0 costs 50, counter 1 costs 80, and counter 2 has no entry
    // and so no price.
    if (counter >= 0 && static_cast<std::size_t>(counter) < table.size()) {
        o.hasPrice = true;
        o.price = table[static_cast<std::size_t>(counter)];
    }
    // An offer not for sale stays Shown even with its table used up; maxed() recognises that case
    // by the missing price.
    if (!forSale) o.status = Status::Shown;
    else o.status = o.hasPrice ? Status::OnSale : Status::Done;
    return o;
}

}  // namespace

StandOfferList StandOffers(const LevelUpFeaturesDataSO& e, int playerLevel, int assistantsInLevel) {
    StandOfferList out;
    // Every entry gets its own item first, since those left absent below would otherwise keep the
    // default Cashier.
    for (int i = 0; i < kStandItems; ++i) out[i].item = static_cast<StandItem>(i);
    out[static_cast<int>(StandItem::Cashier)] = Hire(StandItem::Cashier, e.CashierOpen, e.CashierOpeningMoney);
    const bool hired[3] = {e.Assistant1Open, e.Assistant2Open, e.Assistant3Open};
    for (int n = 0; n < 3; ++n) {
        if (static_cast<std::size_t>(n) >= e.AssistantsOpeningMoney.size()) continue;  // stays absent
        // Relies on the three assistants being consecutive in StandItem, in the order of the hired
        // flags.
        const auto item = static_cast<StandItem>(static_cast<int>(StandItem::Assistant1) + n);
        StandOffer o = Hire(item, hired[n], e.AssistantsOpeningMoney[static_cast<std::size_t>(n)]);
        // The hire of an assistant the level does not have takes nothing.
        if (o.onSale() && assistantsInLevel >= 0 && n >= assistantsInLevel) o.status = Status::Shown;
        out[static_cast<int>(item)] = o;
    }
    if (playerLevel >= 0)
        out[static_cast<int>(StandItem::Capacity)] = Level(StandItem::Capacity, playerLevel, e.PlayerLevelUpMoney, true);
    out[static_cast<int>(StandItem::ChargingSpeed)] =
        Level(StandItem::ChargingSpeed, e.ChargeSpeedLevelNumber, e.ChargeSpeedLevelUpMoney, true);
    // Only the first or the third assistant opens the assistants' upgrades.
    const bool staffUpgrades = e.Assistant1Open || e.Assistant3Open;
    out[static_cast<int>(StandItem::AssistantSpeed)] =
        Level(StandItem::AssistantSpeed, e.AssistantSpeedLevelNumber, e.AssistantsSpeedLevelUpMoney, staffUpgrades);
    out[static_cast<int>(StandItem::AssistantCapacity)] = Level(
        StandItem::AssistantCapacity, e.AssistantCapacityLevelNumber, e.AssistantsCapacityLevelUpMoney, staffUpgrades);
    return out;
}

bool CurrentStandOffers(const AssistantRoster* roster, StandOfferList& out) {
    const LevelUpFeaturesDataSO* e = LevelEconomy();
    if (!e) return false;
    const Player* p = Player::Instance.get();
    const PlayerDataSO* data = p ? p->playerDataSO.get() : nullptr;
    // -1 tells StandOffers that a value is unknown: no capacity entry without player data, no
    // bound on assistants without a roster.
    out = StandOffers(*e, data ? data->playerLevelNumber : -1, roster ? roster->assistantCount() : -1);
    return true;
}

// The strict comparison gives a tie to the earlier item: of 100, 60 and 60, the first 60 wins. The
// result points into `offers`, so it is valid only as long as that list is.
const StandOffer* CheapestOnSale(const StandOfferList& offers, bool staff, bool upgrades) {
    const StandOffer* best = nullptr;
    for (const StandOffer& o : offers) {
        if (!o.onSale() || !(o.staffPage() ? staff : upgrades)) continue;
        if (!best || o.price < best->price) best = &o;
    }
    return best;
}

std::string StandPurchaseName(StandItem item, int levelBought) {
    const std::string level = std::to_string(levelBought);
    switch (item) {
        case StandItem::Cashier: return "Cashier";
        case StandItem::Assistant1: return "Assistant 1";
        case StandItem::Assistant2: return "Assistant 2";
        case StandItem::Assistant3: return "Assistant 3";
        case StandItem::Capacity: return "Capacity " + level;
        case StandItem::ChargingSpeed: return "Charging speed " + level;
        case StandItem::AssistantSpeed: return "Assistant speed " + level;
        case StandItem::AssistantCapacity: return "Assistant capacity " + level;
    }
    return "";
}

}  // namespace easel::game
