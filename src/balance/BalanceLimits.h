#pragma once

#include <span>
#include <string>
#include <vector>

#include "balance/GameBalance.h"
#include "balance/LocationBalance.h"

namespace zrv {

// A money amount that the game would compute as infinite or not a number from the balance tables, at some
// level the tables allow.
struct BalanceLimitProblem {
    // Which amount: "Cars price", "price sum", "investment", "level-up reward", "finish reward".
    std::string Amount;
    // The game balance field most likely at fault ("CarCoefficient").
    std::string Field;
    // The location whose multiplier makes the amount overflow; empty when it overflows already with the
    // multiplier 1 that a track without a row gets, so the game balance alone is at fault.
    std::string Location;
    // "the Cars price at level 20 is infinite: CarBaseCost 4 x 20 ^ CarCoefficient 40 x Modificatior 1".
    std::string Text;
};

// The range check of the balance tables: every price and reward the game derives from them must stay a
// finite single-precision number at every upgrade level from 1 to the table's maximum, or the money
// conversions of the game fail. Prices and rewards grow monotonically with the level, so the ends of each
// range are enough. The formulas are the game's own, in the same precision and order.
class BalanceLimits {
  public:
    // The upgrade price: base cost x level ^ coefficient x location multiplier x discount, in single
    // precision.
    static float UpgradePrice(float baseCost, int level, float coefficient, float modificatior,
                              float discount);

    // Every amount out of range with the multiplier 1 (Location empty), then, for each location, every
    // one that only its multiplier puts out of range. At most one problem per amount and location.
    static std::vector<BalanceLimitProblem> Check(const GameBalance& game,
                                                  std::span<const LocationBalance* const> locations);
    // The first problems as one line ("... ; and 3 more").
    static std::string Describe(const std::vector<BalanceLimitProblem>& problems);
};

}  // namespace zrv
