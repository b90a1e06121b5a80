#pragma once
// A level's economy: authored price and value tables, and the upgrade progress (level
// counters, hire flags) that the level reset returns to its start.
//
// Value tables are indexed by counters that run up to the length of their price table (a
// counter equal to that length means fully upgraded), so each value table has one more
// entry than its price table. Readers go through the *At accessors, which hold on to the
// last entry when an authored table is shorter than that, instead of reading past it.
#include <string>
#include <vector>

#include "platform/data/DataAsset.h"

namespace easel::game {

class LevelUpFeaturesDataSO : public DataAsset {
public:
    std::vector<int> PlayerLevelUpMoney;    // price of the next capacity level, by playerLevelNumber
    std::vector<int> PlayerCapacity;        // paintings the player carries, by playerLevelNumber
    int ChargeSpeedLevelNumber = 0;         // charging-speed level
    std::vector<int> ChargeSpeedLevelUpMoney;  // price of the next charging-speed level
    std::vector<float> ChargeSpeed;         // seconds between two paintings taken from a pile
    int CashierOpeningMoney = 0;            // price to hire the cashier
    bool CashierOpen = false;               // the cashier is hired
    std::vector<int> AssistantsOpeningMoney;         // price to hire assistant 0..2
    std::vector<int> AssistantsSpeedLevelUpMoney;    // price of the next assistant speed level
    std::vector<int> AssistantsCapacityLevelUpMoney; // price of the next assistant capacity level
    std::vector<float> AssistantSpeed;      // walking speed, by AssistantSpeedLevelNumber (m/s)
    std::vector<int> AssistantCapacity;     // paintings an assistant carries, by AssistantCapacityLevelNumber
    int AssistantSpeedLevelNumber = 0;
    int AssistantCapacityLevelNumber = 0;
    std::vector<int> OpenassistantNumber;   // hired assistants' numbers (0..2) in hiring order
    bool Assistant1Open = false;
    bool Assistant2Open = false;
    bool Assistant3Open = false;
    int ShelfParentStartMoney = 0;  // first shelf group's price and the step the price rises by
    int ShelfParentNewMoney = 0;    // current price of every still-locked shelf group
    int RedColorMoney = 0;
    int BlueColorMoney = 0;
    int moneyMin = 0;               // base value a drawn painting climbs to
    int BlackColorPercent = 0;      // value bonus in percent of the base growth
    int RedColorPercent = 0;
    int BlueColorPercent = 0;
    int RainbowColorPercent = 0;    // kept in the record; the rainbow bonus is fixed

    // Value-table reads by a level counter. An index past the end reads the last entry (an
    // authoring error: the table lacks its "fully upgraded" entry); a negative index reads
    // entry 0; an empty table reads `fallback`.
    int PlayerCapacityAt(int level, int fallback = 0) const { return At(PlayerCapacity, level, fallback); }
    float ChargeSpeedAt(int level, float fallback = 0) const { return At(ChargeSpeed, level, fallback); }
    float AssistantSpeedAt(int level, float fallback = 0) const { return At(AssistantSpeed, level, fallback); }
    int AssistantCapacityAt(int level, int fallback = 0) const { return At(AssistantCapacity, level, fallback); }

    // Authoring problems of the tables (one text each; empty when the asset is sound):
    // a value table without one more entry than its price table.
    std::vector<std::string> TableProblems() const;

    // Saved progress out of range: each level counter is kept within 0 .. the length of its
    // price table (fully upgraded), hired assistant numbers within 0..2, each at most once.
    void CheckLoadedValues(std::vector<std::string>& problems) override;

private:
    template <class V>
    static V At(const std::vector<V>& table, int index, V fallback) {
        if (table.empty()) return fallback;
        if (index < 0) return table.front();
        if (static_cast<std::size_t>(index) >= table.size()) return table.back();
        return table[static_cast<std::size_t>(index)];
    }
};

}  // namespace easel::game
