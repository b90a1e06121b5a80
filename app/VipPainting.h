#pragma once
// The whole-level player's painting rounds: a drawing player (drawing/DrawingBot) that paints
// a picture in a free draw area, sells it to a VIP, serves the desk and collects the gold.
#include "customers/ShopLoopBot.h"

namespace easel {

// For ShopLoopBot::paintForVip: starts a round when a draw area is free (its zone is on and
// shown); the round's object is removed once it is over.
std::function<std::function<game::ShopLoopBot::Round()>()> VipPaintingRounds();

}  // namespace easel
