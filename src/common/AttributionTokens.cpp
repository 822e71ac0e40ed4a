/*
 * Keeps one attribution token per role in a static array that is filled from a JSON resource on
 * first access. Get goes through Table, which calls Load while the loaded flag is unset; Reload
 * clears the flag and repeats that path. A bad entry costs only its own role, while an unreadable
 * file leaves every token empty.
 */
#include "common/AttributionTokens.h"

#include <array>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/storage/Resources.h"

namespace zrv {
namespace {

constexpr const char* TOKENS_RESOURCE = "config/attribution_tokens.json";
// These are the JSON keys, indexed by the numeric value of AttributionRole, so their order must
// match the enum.
constexpr std::array<const char*, AttributionTokens::ROLE_COUNT> ROLE_NAMES = {
    "RewardedStart",       "RewardedSuccess",      "FifthLevelReached",   "SecondLocationOpened",
    "ThirdLocationOpened", "FourthLocationOpened", "FifthLocationOpened", "FifthLocation10CarsReached"};

bool& IsLoaded() {
    static bool loaded = false;
    return loaded;
}

void Load(std::array<std::string, AttributionTokens::ROLE_COUNT>& table) {
    // Clears the tokens of an earlier load, so a Reload that fails does not leave old ones behind.
    table.fill("");
    const std::optional<std::string> text = engine::Resources::ReadText(TOKENS_RESOURCE);
    if (!text) {
        engine::Log::Error("Attribution tokens are missing ({}); no attribution event will be sent.",
                           TOKENS_RESOURCE);
        return;
    }
    // With exceptions switched off, malformed JSON comes back as a discarded value, tested next.
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::Log::Error(
            "Attribution tokens ({}) are not a JSON object; no attribution event will be sent.",
            TOKENS_RESOURCE);
        return;
    }
    for (size_t i = 0; i < AttributionTokens::ROLE_COUNT; ++i) {
        const auto it = json.find(ROLE_NAMES[i]);
        if (it == json.end() || !it->is_string() ||
            !AttributionTokens::IsValidToken(it->get<std::string>())) {
            engine::Log::Error(
                "Attribution token for {} is missing or not six lower-case letters and digits.",
                ROLE_NAMES[i]);
            continue;
        }
        table[i] = it->get<std::string>();
    }
}

std::array<std::string, AttributionTokens::ROLE_COUNT>& Table() {
    static std::array<std::string, AttributionTokens::ROLE_COUNT> table;
    if (!IsLoaded()) {
        // Set before loading, so a failed load is not retried, nor its errors logged again, until
        // Reload.
        IsLoaded() = true;
        Load(table);
    }
    return table;
}

}  // namespace

const std::string& AttributionTokens::Get(AttributionRole role) {
    // The reference points into the static table, so a later Reload changes the text behind it.
    return Table()[static_cast<size_t>(role)];
}

const char* AttributionTokens::RoleName(AttributionRole role) {
    return ROLE_NAMES[static_cast<size_t>(role)];
}

bool AttributionTokens::IsValidToken(std::string_view token) {
    if (token.size() != 6) {
        return false;
    }
    for (char c : token) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

void AttributionTokens::Reload() {
    IsLoaded() = false;
    Table();
}

}  // namespace zrv
