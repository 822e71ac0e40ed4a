#include "engine/ads/LocalAdServiceSettings.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/storage/Resources.h"

namespace engine {
namespace {

bool ReadSeconds(const nlohmann::json& json, const char* key, float& out, std::string& error) {
    const auto it = json.find(key);
    if (it == json.end()) {
        return true;
    }
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.0) {
        error = fmt::format("{} must be a number of seconds, 0 or more", key);
        return false;
    }
    out = it->get<float>();
    return true;
}

bool ReadRate(const nlohmann::json& json, const char* key, float& out, std::string& error) {
    const auto it = json.find(key);
    if (it == json.end()) {
        return true;
    }
    if (!it->is_number() || !(it->get<double>() >= 0.0 && it->get<double>() <= 1.0)) {
        error = fmt::format("{} must be a number from 0 to 1", key);
        return false;
    }
    out = it->get<float>();
    return true;
}

bool IsInt(const nlohmann::json& value) {
    return value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int>::min() &&
           value.get<int64_t>() <= std::numeric_limits<int>::max();
}

bool ReadFields(const nlohmann::json& json, LocalAdServiceSettings& s, std::string& error) {
    if (const auto it = json.find("Policy"); it != json.end()) {
        const auto policy =
            it->is_string() ? AdOutcomePolicyFromString(it->get<std::string>()) : std::nullopt;
        if (!policy) {
            error = "Policy must be one of complete, decline, unavailable, random, manual";
            return false;
        }
        s.Policy = *policy;
    }
    if (!ReadSeconds(json, "InitializeSeconds", s.InitializeSeconds, error) ||
        !ReadSeconds(json, "LoadLatencySeconds", s.LoadLatencySeconds, error) ||
        !ReadSeconds(json, "VideoSeconds", s.VideoSeconds, error) ||
        !ReadRate(json, "FillRate", s.FillRate, error) ||
        !ReadRate(json, "DisplayFailureRate", s.DisplayFailureRate, error)) {
        return false;
    }
    if (const auto it = json.find("LoadFailureCodes"); it != json.end()) {
        if (!it->is_array() || it->empty()) {
            error = "LoadFailureCodes must be a non-empty list of integers";
            return false;
        }
        s.LoadFailureCodes.clear();
        for (const auto& code : *it) {
            if (!IsInt(code)) {
                error = "LoadFailureCodes must be a non-empty list of integers";
                return false;
            }
            s.LoadFailureCodes.push_back(code.get<int>());
        }
    }
    if (const auto it = json.find("RewardLabel"); it != json.end()) {
        if (!it->is_string()) {
            error = "RewardLabel must be a text";
            return false;
        }
        s.RewardLabel = it->get<std::string>();
    }
    if (const auto it = json.find("RewardAmount"); it != json.end()) {
        if (!IsInt(*it)) {
            error = "RewardAmount must be an integer";
            return false;
        }
        s.RewardAmount = it->get<int>();
    }
    if (const auto it = json.find("IsRewardAfterHidden"); it != json.end()) {
        if (!it->is_boolean()) {
            error = "IsRewardAfterHidden must be true or false";
            return false;
        }
        s.IsRewardAfterHidden = it->get<bool>();
    }
    return true;
}

}  // namespace

std::optional<LocalAdServiceSettings> LocalAdServiceSettings::FromJson(std::string_view text,
                                                                       std::string* error) {
    std::string message;
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    LocalAdServiceSettings settings;
    if (json.is_discarded() || !json.is_object()) {
        message = "not a JSON object";
    } else if (ReadFields(json, settings, message)) {
        return settings;
    }
    if (error != nullptr) {
        *error = message;
    }
    return std::nullopt;
}

LocalAdServiceSettings LocalAdServiceSettings::LoadResource(const std::string& relativePath) {
    const std::optional<std::string> text = Resources::ReadText(relativePath);
    if (!text) {
        Log::Error("Local ad service settings ({}) are missing; using the defaults.", relativePath);
        return {};
    }
    std::string error;
    std::optional<LocalAdServiceSettings> settings = FromJson(*text, &error);
    if (!settings) {
        Log::Error("Local ad service settings ({}): {}; using the defaults.", relativePath, error);
        return {};
    }
    return *settings;
}

}  // namespace engine
