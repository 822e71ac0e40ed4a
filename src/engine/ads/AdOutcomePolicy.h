#pragma once

#include <optional>
#include <string_view>

namespace engine {

// How the local ad service answers when nobody is there to watch (headless runs, tests, soak runs).
enum class AdOutcomePolicy {
    Complete,     // every load fills, every video is watched to the end and pays its reward
    Decline,      // every load fills, every video is closed before its reward
    Unavailable,  // no load ever fills: no video is ever ready
    Random,       // loads fill at the configured rate; each video is completed or closed, even odds
    Manual,       // loads fill at the configured rate; a video stays open until CompleteVideo/CloseVideo
};

inline const char* ToString(AdOutcomePolicy policy) {
    switch (policy) {
        case AdOutcomePolicy::Complete:
            return "complete";
        case AdOutcomePolicy::Decline:
            return "decline";
        case AdOutcomePolicy::Unavailable:
            return "unavailable";
        case AdOutcomePolicy::Random:
            return "random";
        case AdOutcomePolicy::Manual:
            return "manual";
    }
    return "complete";
}

// The policy named `name` ("complete", "decline", "unavailable", "random", "manual"); none otherwise.
inline std::optional<AdOutcomePolicy> AdOutcomePolicyFromString(std::string_view name) {
    for (AdOutcomePolicy p :
         {AdOutcomePolicy::Complete, AdOutcomePolicy::Decline, AdOutcomePolicy::Unavailable,
          AdOutcomePolicy::Random, AdOutcomePolicy::Manual}) {
        if (name == ToString(p)) {
            return p;
        }
    }
    return std::nullopt;
}

}  // namespace engine
