#pragma once
// The whole-level player's painting rounds: a drawing player (drawing/DrawingBot) that paints
// a picture in a free draw area, sells it to a VIP, serves the desk and collects the gold.
#include "customers/ShopLoopBot.h"

namespace easel {

// For ShopLoopBot::paintForVip: starts a round in the draw area whose drawing turn has begun,
// or (unless only that is asked for) in a free one (its zone on and shown); a VIP's offer on
// screen (its zone entered in passing) is answered first. The round's object is removed once
// it is over. Without `adverts` the pictures are painted in black, the rainbow colour (an
// advert) never tapped.
std::function<std::function<game::ShopLoopBot::Round()>(bool)> VipPaintingRounds(bool adverts = true);

}  // namespace easel
