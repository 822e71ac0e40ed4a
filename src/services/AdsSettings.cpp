#include "services/AdsSettings.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/storage/Resources.h"

namespace zrv {

AdsSettings AdsSettings::Parse(const std::string& text, std::string* error) {
    // Parsed without exceptions: a parser message could quote the key.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    const auto fail = [error](const char* reason) {
        if (error != nullptr) {
            *error = reason;
        }
        return AdsSettings{};
    };
    if (json.is_discarded() || !json.is_object()) {
        return fail("not a JSON object");
    }
    const auto ids = json.find("PluginsIds");
    if (ids == json.end() || !ids->is_object()) {
        return fail("no \"PluginsIds\" object");
    }
    const auto key = ids->find("AdServiceKey");
    const auto unit = ids->find("RewardedAdUnitId");
    if (key == ids->end() || !key->is_string() || key->get<std::string>().empty()) {
        return fail("\"AdServiceKey\" is missing or empty");
    }
    if (unit == ids->end() || !unit->is_string() || unit->get<std::string>().empty()) {
        return fail("\"RewardedAdUnitId\" is missing or empty");
    }
    return AdsSettings{key->get<std::string>(), unit->get<std::string>()};
}

AdsSettings AdsSettings::Load() {
    const std::optional<std::string> text = engine::Resources::ReadText(RESOURCE);
    if (!text) {
        engine::Log::Error("Game settings ({}) are missing; rewarded videos are unavailable.", RESOURCE);
        return {};
    }
    std::string error;
    AdsSettings settings = Parse(*text, &error);
    if (!error.empty()) {
        engine::Log::Error("Game settings ({}): {}; rewarded videos are unavailable.", RESOURCE, error);
    }
    return settings;
}

}  // namespace zrv
