#include "app/headless/StartTrack.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "portfolio/MapToken.h"
#include "portfolio/PortfolioManager.h"
#include "world/track/LocationTemplate.h"
#include "world/track/TrackLoader.h"

namespace app {

std::optional<int> ApplyStartTrack(const HeadlessOptions& options) {
    if (!options.Location && !options.CarsLevel) {
        return std::nullopt;
    }
    zrv::PortfolioManager& portfolio = zrv::PortfolioManager::Instance();
    std::string name = options.Location.value_or(portfolio.LastOpenedLocation());
    const std::vector<zrv::LocationTemplate> tracks = zrv::TrackLoader::LoadAll();
    if (name.empty() && !tracks.empty()) {
        name = tracks.front().LocationName;
    }
    const bool isKnown = std::any_of(tracks.begin(), tracks.end(),
                                     [&](const zrv::LocationTemplate& t) { return t.LocationName == name; });
    if (!isKnown) {
        std::string names;
        for (const zrv::LocationTemplate& t : tracks) {
            names += (names.empty() ? "" : ", ") + t.LocationName;
        }
        std::fprintf(stderr, "zorvane: --location: no track named '%s' (tracks: %s)\n", name.c_str(),
                     names.c_str());
        return 2;
    }
    portfolio.SetLastOpenedLocation(name);
    if (options.CarsLevel) {
        std::shared_ptr<zrv::MapToken> record = portfolio.GetMapData(name);
        if (!record) {
            record = zrv::MapToken::CreateNew(name);
        }
        record->CarsLevel = *options.CarsLevel;
        portfolio.UpdateMapData(record);
    }
    return std::nullopt;
}

}  // namespace app
