#pragma once
// A shelf group's unlock progress. Locked groups share one rising price
// (LevelUpFeaturesDataSO::ShelfParentNewMoney); isMoneyControll records that this group has
// already raised it, which it does once, at its first coin.
#include "platform/data/DataAsset.h"

namespace easel::game {

class ShelfParentSO : public DataAsset {
public:
    bool ShelfParentisActive = false;  // unlocked
    int ShelfParentOpeningMoney = 0;   // coins still to pay
    bool MoneySync = false;            // kept in the record; nothing reads or writes it
    bool isMoneyControll = false;      // this group has raised the other groups' price
};

}  // namespace easel::game
