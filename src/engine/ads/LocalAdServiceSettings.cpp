/*
 * Turns JSON text into settings for the local ad service, checking each known field on the way.
 * Reading starts from a struct holding the defaults, so an absent key keeps its default, and an
 * unknown key is ignored. The first bad value fails the whole text. FromJson hands that error to
 * its caller, while LoadResource logs it and falls back to the defaults.
 */
#include "engine/ads/LocalAdServiceSettings.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/storage/Resources.h"

namespace engine {
namespace {

// An absent key succeeds and leaves out untouched; an explicit null is present but not a number,
// so it fails.
Result<void> ReadSeconds(const nlohmann::json& json, const char* key, float& out) {
    const auto it = json.find(key);
    if (it == json.end()) {
        return {};
    }
    // The type test comes first because get<double> throws on a value such as a text.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.0) {
        return Fail(fmt::format("{} must be a number of seconds, 0 or more", key));
    }
    out = it->get<float>();
    return {};
}

Result<void> ReadRate(const nlohmann::json& json, const char* key, float& out) {
    const auto it = json.find(key);
    if (it == json.end()) {
        return {};
    }
    // Both ends are allowed. The range test is negated as a whole, so a value that compares false
    // with everything would fail too.
    if (!it->is_number() || !(it->get<double>() >= 0.0 && it->get<double>() <= 1.0)) {
        return Fail(fmt::format("{} must be a number from 0 to 1", key));
    }
    out = it->get<float>();
    return {};
}

// Takes 204 but refuses 204.0, which the parser stores as a floating-point number, and 2147483648,
// which is one past the int range.
bool IsInt(const nlohmann::json& value) {
    return value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int>::min() &&
           value.get<int64_t>() <= std::numeric_limits<int>::max();
}

// Writes into s field by field, so after a failure s may be partly changed and the caller must
// drop it.
Result<void> ReadFields(const nlohmann::json& json, LocalAdServiceSettings& s) {
    if (const auto it = json.find("Policy"); it != json.end()) {
        // A value that is not a text becomes nullopt and so shares the error for an unknown name.
        // Names match exactly: "Complete" is refused.
        const auto policy =
            it->is_string() ? AdOutcomePolicyFromString(it->get<std::string>()) : std::nullopt;
        if (!policy) {
            return Fail("Policy must be one of complete, decline, unavailable, random, manual");
        }
        s.Policy = *policy;
    }
    if (Result<void> read = ReadSeconds(json, "InitializeSeconds", s.InitializeSeconds); !read) {
        return read;
    }
    if (Result<void> read = ReadSeconds(json, "LoadLatencySeconds", s.LoadLatencySeconds); !read) {
        return read;
    }
    if (Result<void> read = ReadSeconds(json, "VideoSeconds", s.VideoSeconds); !read) {
        return read;
    }
    if (Result<void> read = ReadRate(json, "FillRate", s.FillRate); !read) {
        return read;
    }
    if (Result<void> read = ReadRate(json, "DisplayFailureRate", s.DisplayFailureRate); !read) {
        return read;
    }
    if (const auto it = json.find("LoadFailureCodes"); it != json.end()) {
        // An empty list is refused because a failed load picks its code from this list.
        if (!it->is_array() || it->empty()) {
            return Fail("LoadFailureCodes must be a non-empty list of integers");
        }
        // The given list replaces the default instead of extending it: [1, 2] leaves 1 and 2,
        // without 204.
        s.LoadFailureCodes.clear();
        for (const auto& code : *it) {
            if (!IsInt(code)) {
                return Fail("LoadFailureCodes must be a non-empty list of integers");
            }
            s.LoadFailureCodes.push_back(code.get<int>());
        }
    }
    if (const auto it = json.find("RewardLabel"); it != json.end()) {
        if (!it->is_string()) {
            return Fail("RewardLabel must be a text");
        }
        s.RewardLabel = it->get<std::string>();
    }
    if (const auto it = json.find("RewardAmount"); it != json.end()) {
        if (!IsInt(*it)) {
            return Fail("RewardAmount must be an integer");
        }
        s.RewardAmount = it->get<int>();
    }
    if (const auto it = json.find("IsRewardAfterHidden"); it != json.end()) {
        // No conversion is made: 1 or "true" fails.
        if (!it->is_boolean()) {
            return Fail("IsRewardAfterHidden must be true or false");
        }
        s.IsRewardAfterHidden = it->get<bool>();
    }
    return {};
}

}  // namespace

Result<LocalAdServiceSettings> LocalAdServiceSettings::FromJson(std::string_view text) {
    // The false argument turns parse exceptions off, so malformed text comes back as a discarded
    // value, tested below.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return Fail("not a JSON object");
    }
    LocalAdServiceSettings settings;
    if (Result<void> read = ReadFields(json, settings); !read) {
        // The error is wrapped again because ReadFields returns a Result<void>, a different type
        // from this method's result.
        return Fail(read.Error());
    }
    return settings;
}

LocalAdServiceSettings LocalAdServiceSettings::LoadResource(const std::string& relativePath) {
    const std::optional<std::string> text = Resources::ReadText(relativePath);
    if (!text) {
        Log::Error("Local ad service settings ({}) are missing; using the defaults.", relativePath);
        return {};
    }
    Result<LocalAdServiceSettings> settings = FromJson(*text);
    if (!settings) {
        Log::Error("Local ad service settings ({}): {}; using the defaults.", relativePath, settings.Error());
        return {};
    }
    return std::move(settings).Value();
}

}  // namespace engine
