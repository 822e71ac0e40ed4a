#pragma once

#include <optional>

#include "app/headless/HeadlessOptions.h"

namespace zrv {
class PortfolioManager;
}

namespace app {

// Puts the track chosen with --location and the cars level of --cars-level into `portfolio` before the
// game starts (the headless and the desktop game alike). Nothing when neither is given; exit code 2 with a
// message naming the tracks for an unknown track.
std::optional<int> ApplyStartTrack(const HeadlessOptions& options, zrv::PortfolioManager& portfolio);

}  // namespace app
