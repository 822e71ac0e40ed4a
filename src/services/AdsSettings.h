#pragma once

#include <string>

#include "engine/core/Result.h"

namespace zrv {

// The two identifiers of the rewarded-video service, from the shipped game settings
// ("config/game_settings.json", object "PluginsIds"). The key is a secret: never log or show it.
struct AdsSettings {
    static constexpr const char* RESOURCE = "config/game_settings.json";

    std::string AdServiceKey;
    std::string RewardedAdUnitId;

    // Reads the shipped settings. A missing or malformed file, or a missing identifier, is logged (without
    // any value from the file) and gives empty identifiers: rewarded videos then stay unavailable.
    static AdsSettings Load();
    // The same from a text (tests); fails with the reason (never a value) when something is missing.
    static engine::Result<AdsSettings> Parse(const std::string& text);
};

}  // namespace zrv
