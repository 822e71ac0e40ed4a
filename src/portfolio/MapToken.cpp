/*
 * Makes the first record of a location, raising its four levels from the default 0 to 1.
 */
#include "portfolio/MapToken.h"

#include <utility>

namespace zrv {

std::shared_ptr<MapToken> MapToken::CreateNew(std::string mapName) {
    auto token = std::make_shared<MapToken>();
    token->MapName = std::move(mapName);
    token->RewardLevel = 1;
    token->CarsLevel = 1;
    token->DurabilityLevel = 1;
    token->SpeedLevel = 1;
    return token;
}

}  // namespace zrv
