#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/AdOutcomePolicy.h"
#include "engine/core/Result.h"

namespace engine {

// Tuning of the local rewarded-video ad service. Times are game seconds.
struct LocalAdServiceSettings {
    AdOutcomePolicy Policy = AdOutcomePolicy::Complete;
    float InitializeSeconds = 0.5f;
    float LoadLatencySeconds = 1.0f;
    // Probability that a load fills (the Unavailable policy never fills).
    float FillRate = 1.0f;
    // A failed load reports one of these codes, picked at random.
    std::vector<int> LoadFailureCodes = {204};
    // Probability that showing a ready ad fails to display.
    float DisplayFailureRate = 0.0f;
    // How long a video plays before the policy ends it.
    float VideoSeconds = 5.0f;
    std::string RewardLabel = "Reward";
    int RewardAmount = 1;
    // Deliver the reward event one frame after the hidden event, as some real services do.
    bool IsRewardAfterHidden = false;

    // Settings from a JSON object whose keys are the field names above (all optional; the policy by its
    // lower-case name). Fails when a value is of the wrong kind or out of range.
    static Result<LocalAdServiceSettings> FromJson(std::string_view text);
    // Settings from a shipped resource ("config/ad_service.json"); the defaults, with an error line, when
    // it is missing or malformed.
    static LocalAdServiceSettings LoadResource(const std::string& relativePath);
};

}  // namespace engine
