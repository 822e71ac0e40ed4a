#pragma once

#include <string>

namespace zrv {

// The texts the heads-up display writes, kept apart so that each rule is in one place.
namespace HudTexts {

// "1 racer" for exactly one vehicle, "{0} racers" otherwise.
std::string Racers(int carsLevel);
// "+{0} KPH" with 2 × level − 2: the first speed level adds nothing.
std::string SpeedBonus(int speedLevel);
// Two decimals with the current locale's decimal separator ("0.00").
std::string TwoDecimals(float value);
// "{0:00}:{1:00}": whole minutes (hours folded away) and seconds of the time left.
std::string BoosterTime(float remainingSeconds);

}  // namespace HudTexts

}  // namespace zrv
