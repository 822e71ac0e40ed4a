/*
 * Applies the track and cars level given as options to a portfolio. The track name comes from the
 * option or else from the portfolio, is checked against the loaded tracks, and is then used for
 * both settings. An empty result means the start may go on, and a value is the exit code.
 */
#include "app/headless/StartTrack.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/headless/ExitCode.h"
#include "portfolio/MapToken.h"
#include "portfolio/PortfolioManager.h"
#include "world/track/LocationTemplate.h"
#include "world/track/TrackLoader.h"

namespace app {

std::optional<int> ApplyStartTrack(const HeadlessOptions& options, zrv::PortfolioManager& portfolio) {
    if (!options.Location && !options.CarsLevel) {
        return std::nullopt;
    }
    std::string name = options.Location.value_or(portfolio.LastOpenedLocation());
    const std::vector<zrv::LocationTemplate> tracks = zrv::TrackLoader::LoadAll();
    const auto isKnown = [&tracks](const std::string& track) {
        return std::any_of(tracks.begin(), tracks.end(),
                           [&](const zrv::LocationTemplate& t) { return t.LocationName == track; });
    };
    // The save's last track may be no track (the game starts on the first then); only --location is a
    // mistake to report.
    if (!options.Location && !isKnown(name) && !tracks.empty()) {
        name = tracks.front().LocationName;
    }
    // Checked before the portfolio is touched, so a refused name changes nothing in it.
    if (!isKnown(name)) {
        std::string names;
        for (const zrv::LocationTemplate& t : tracks) {
            names += (names.empty() ? "" : ", ") + t.LocationName;
        }
        std::fprintf(stderr, "zorvane: --location: no track named '%s' (tracks: %s)\n", name.c_str(),
                     names.c_str());
        return static_cast<int>(ExitCode::Usage);
    }
    portfolio.SetLastOpenedLocation(name);
    if (options.CarsLevel) {
        std::shared_ptr<zrv::MapToken> record = portfolio.GetMapData(name);
        // A track without a record yet gets a new one, so that the level has somewhere to be
        // stored.
        if (!record) {
            record = zrv::MapToken::CreateNew(name);
        }
        record->CarsLevel = *options.CarsLevel;
        portfolio.UpdateMapData(record);
    }
    return std::nullopt;
}

}  // namespace app
