/*
 * Reads the rewarded-video identifiers out of the game settings resource. Load fetches the text
 * and hands it to Parse, which checks the structure from the outside in and stops at the first
 * problem. Parse only reports a reason; Load logs it and falls back to empty identifiers, so its
 * callers get no error to handle.
 */
#include "services/AdsSettings.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/storage/Resources.h"

namespace zrv {

engine::Result<AdsSettings> AdsSettings::Parse(const std::string& text) {
    // Parsed without exceptions: a parser message could quote the key.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return engine::Fail("not a JSON object");
    }
    const auto ids = json.find("PluginsIds");
    if (ids == json.end() || !ids->is_object()) {
        return engine::Fail("no \"PluginsIds\" object");
    }
    const auto key = ids->find("AdServiceKey");
    const auto unit = ids->find("RewardedAdUnitId");
    // The order of the tests matters: the iterator must be valid before it is dereferenced, and
    // get<std::string>() throws on a value of another type, such as a number.
    if (key == ids->end() || !key->is_string() || key->get<std::string>().empty()) {
        return engine::Fail("\"AdServiceKey\" is missing or empty");
    }
    if (unit == ids->end() || !unit->is_string() || unit->get<std::string>().empty()) {
        return engine::Fail("\"RewardedAdUnitId\" is missing or empty");
    }
    return AdsSettings{key->get<std::string>(), unit->get<std::string>()};
}

AdsSettings AdsSettings::Load() {
    const std::optional<std::string> text = engine::Resources::ReadText(RESOURCE);
    if (!text) {
        engine::Log::Error("Game settings ({}) are missing; rewarded videos are unavailable.", RESOURCE);
        return {};
    }
    engine::Result<AdsSettings> settings = Parse(*text);
    if (!settings) {
        engine::Log::Error("Game settings ({}): {}; rewarded videos are unavailable.", RESOURCE,
                           settings.Error());
        return {};
    }
    return std::move(settings).Value();
}

}  // namespace zrv
