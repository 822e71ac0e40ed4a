#include "ui/hud/HudTexts.h"

#include <cmath>
#include <cstdio>

#include <fmt/format.h>

namespace zrv {

std::string HudTexts::Racers(int carsLevel) {
    return carsLevel == 1 ? std::string("1 racer") : fmt::format("{0} racers", carsLevel);
}

std::string HudTexts::SpeedBonus(int speedLevel) {
    return fmt::format("+{0} KPH", 2 * speedLevel - 2);
}

std::string HudTexts::TwoDecimals(float value) {
    // printf follows LC_NUMERIC, the process's current number format.
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

std::string HudTexts::BoosterTime(float remainingSeconds) {
    if (!(remainingSeconds > 0.0f)) {
        return "00:00";
    }
    // Whole seconds left; the hours are not shown, so only the minutes within the hour appear.
    const long total = static_cast<long>(std::floor(static_cast<double>(remainingSeconds)));
    const long minutes = (total / 60) % 60;
    const long seconds = total % 60;
    return fmt::format("{0:02}:{1:02}", minutes, seconds);
}

}  // namespace zrv
