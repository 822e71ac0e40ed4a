#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/sheets/GameRun.h"

namespace app::sheets {

// The progression report: one self-contained HTML page (inline SVG, no script) that sets the runs of
// each ad mode side by side: level, open tracks, money and upgrades over time, boosters, the stretches
// with nothing affordable, and a table against the pacing targets.
class ProgressionReport {
  public:
    struct SheetSet {
        std::string Name;
        std::string Folder;
    };
    struct Settings {
        double Hours = 1.0;
        uint64_t Seed = 1;
        std::string Version;
        // In the order of their colours; the first is the reference the others are read against.
        std::vector<SheetSet> SheetSets;
    };

    static std::string Html(const Settings& settings, const std::vector<GameRun>& runs);
    // A sheet set's colour in the charts.
    static const char* Colour(size_t sheetSet);
};

}  // namespace app::sheets
