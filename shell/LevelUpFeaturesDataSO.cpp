/*
 * Binds the economy's members to their names in the saved JSON and checks tables and counters
 * against each other. TableProblems only describes value tables that are too short and changes
 * nothing, while CheckLoadedValues repairs progress read from a save and adds one text for each
 * repair. Both take the length of a price table as the highest level a counter may hold.
 */
#include "shell/LevelUpFeaturesDataSO.h"

#include <algorithm>

#include "platform/data/Fields.h"

namespace easel::game {

// Declared in the order of the persisted JSON text: existing save files list the members so.
static TypeRegistrar reg([] {
    using S = LevelUpFeaturesDataSO;
    RegisterAsset<S>("LevelUpFeaturesDataSO");
    Fields<S>()
        .Field("PlayerLevelUpMoney", &S::PlayerLevelUpMoney)
        .Field("PlayerCapacity", &S::PlayerCapacity)
        .Field("ChargeSpeedLevelNumber", &S::ChargeSpeedLevelNumber)
        .Field("ChargeSpeedLevelUpMoney", &S::ChargeSpeedLevelUpMoney)
        .Field("ChargeSpeed", &S::ChargeSpeed)
        .Field("CashierOpeningMoney", &S::CashierOpeningMoney)
        .Field("CashierOpen", &S::CashierOpen)
        .Field("AssistantsOpeningMoney", &S::AssistantsOpeningMoney)
        .Field("AssistantsSpeedLevelUpMoney", &S::AssistantsSpeedLevelUpMoney)
        .Field("AssistantsCapacityLevelUpMoney", &S::AssistantsCapacityLevelUpMoney)
        .Field("AssistantSpeed", &S::AssistantSpeed)
        .Field("AssistantCapacity", &S::AssistantCapacity)
        .Field("AssistantSpeedLevelNumber", &S::AssistantSpeedLevelNumber)
        .Field("AssistantCapacityLevelNumber", &S::AssistantCapacityLevelNumber)
        .Field("OpenassistantNumber", &S::OpenassistantNumber)
        .Field("Assistant1Open", &S::Assistant1Open)
        .Field("Assistant2Open", &S::Assistant2Open)
        .Field("Assistant3Open", &S::Assistant3Open)
        .Field("ShelfParentStartMoney", &S::ShelfParentStartMoney)
        .Field("ShelfParentNewMoney", &S::ShelfParentNewMoney)
        .Field("RedColorMoney", &S::RedColorMoney)
        .Field("BlueColorMoney", &S::BlueColorMoney)
        .Field("moneyMin", &S::moneyMin)
        .Field("BlackColorPercent", &S::BlackColorPercent)
        .Field("RedColorPercent", &S::RedColorPercent)
        .Field("BlueColorPercent", &S::BlueColorPercent)
        .Field("RainbowColorPercent", &S::RainbowColorPercent);
});

std::vector<std::string> LevelUpFeaturesDataSO::TableProblems() const {
    struct Pair {
        const char* values;
        std::size_t valueCount;
        const char* prices;
        std::size_t priceCount;
    };
    const Pair pairs[] = {
        {"PlayerCapacity", PlayerCapacity.size(), "PlayerLevelUpMoney", PlayerLevelUpMoney.size()},
        {"ChargeSpeed", ChargeSpeed.size(), "ChargeSpeedLevelUpMoney", ChargeSpeedLevelUpMoney.size()},
        {"AssistantSpeed", AssistantSpeed.size(), "AssistantsSpeedLevelUpMoney", AssistantsSpeedLevelUpMoney.size()},
        {"AssistantCapacity", AssistantCapacity.size(), "AssistantsCapacityLevelUpMoney",
         AssistantsCapacityLevelUpMoney.size()},
    };
    std::vector<std::string> out;
    // With 3 prices a counter can stand at 0..3, so 4 values are needed: a table of 3 is reported
    // as needing 4. A longer table passes, since its extra entries do no harm to a lookup.
    for (const Pair& p : pairs)
        if (p.valueCount < p.priceCount + 1)
            out.push_back(std::string(p.values) + " has " + std::to_string(p.valueCount) + " entries; " + p.prices +
                          " has " + std::to_string(p.priceCount) + " prices, so it needs " +
                          std::to_string(p.priceCount + 1));
    return out;
}

void LevelUpFeaturesDataSO::CheckLoadedValues(std::vector<std::string>& problems) {
    struct Counter {
        const char* name;
        // A reference, so the clamp below writes straight into the asset's own counter.
        int& value;
        std::size_t prices;
    };
    const Counter counters[] = {
        {"ChargeSpeedLevelNumber", ChargeSpeedLevelNumber, ChargeSpeedLevelUpMoney.size()},
        {"AssistantSpeedLevelNumber", AssistantSpeedLevelNumber, AssistantsSpeedLevelUpMoney.size()},
        {"AssistantCapacityLevelNumber", AssistantCapacityLevelNumber, AssistantsCapacityLevelUpMoney.size()},
    };
    for (const Counter& c : counters) {
        // The cap keeps the conversion from size_t to int in range. An empty price table gives a
        // top of 0, so its counter can only be 0.
        const int top = static_cast<int>(std::min<std::size_t>(c.prices, 1000000));
        // With 4 prices a saved 7 becomes 4, which is fully upgraded, and a saved -2 becomes 0. A
        // counter already in range is left alone and adds no text.
        const int clamped = std::clamp(c.value, 0, top);
        if (clamped != c.value) {
            problems.push_back(std::string(c.name) + " " + std::to_string(c.value) + " is outside 0.." +
                               std::to_string(top) + "; set to " + std::to_string(clamped));
            c.value = clamped;
        }
    }
    // Collected apart from the member, so the list is not altered while it is walked, and searched
    // for numbers already seen. The first mention of a number wins and the hiring order survives:
    // a saved 1, 3, 1, 0 becomes 1, 0, with one text for the 3 and one for the second 1.
    std::vector<int> kept;
    for (int n : OpenassistantNumber) {
        if (n < 0 || n > 2 || std::find(kept.begin(), kept.end(), n) != kept.end()) {
            problems.push_back("OpenassistantNumber lists " + std::to_string(n) +
                               ", which is not a hired assistant's number (0..2, each once); dropped");
            continue;
        }
        kept.push_back(n);
    }
    OpenassistantNumber = std::move(kept);
}

}  // namespace easel::game
