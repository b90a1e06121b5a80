#pragma once
// The coins paid into a level's locked areas (plain areas, artist and draw areas, shelf groups,
// the gate) since this was made: what each area asked for then, less what it asks for now (an
// open area asks nothing). Areas removed since count as a test failure, not as zero.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Engine.h"
#include "unlocks/LockedArea.h"

namespace easel::game::test {

class AreaSpending {
public:
    AreaSpending() {
        for (LockedArea* a : FindObjectsOfType<LockedArea>(true)) {
            asked_[a] = Asking(*a);
            areas_.emplace_back(a);
        }
    }
    int Paid() const {
        int paid = 0;
        for (const Ref<LockedArea>& a : areas_) {
            EXPECT_TRUE(a) << "a locked area went away during the play";
            if (a) paid += asked_.at(a.get()) - Asking(*a);
        }
        return paid;
    }

private:
    static int Asking(const LockedArea& a) { return a.IsUnlocked() ? 0 : a.OpeningMoney(); }
    std::map<const LockedArea*, int> asked_;
    std::vector<Ref<LockedArea>> areas_;
};

}  // namespace easel::game::test
