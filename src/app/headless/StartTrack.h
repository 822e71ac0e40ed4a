#pragma once

#include <optional>

#include "app/headless/HeadlessOptions.h"

namespace zrv {
class PortfolioManager;
}

namespace app {

// Puts the start track and cars level the options ask for (--location, --cars-level) into `portfolio`,
// before the game starts; an exit code (2, with a message naming the tracks) for an unknown track.
std::optional<int> ApplyStartTrack(const HeadlessOptions& options, zrv::PortfolioManager& portfolio);

}  // namespace app
