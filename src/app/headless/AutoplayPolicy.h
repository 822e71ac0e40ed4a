#pragma once

#include <optional>
#include <string_view>

namespace app {

// How the headless autoplay plays. "basic": as a reasonable player would, through taps and presses only.
enum class AutoplayPolicy { Basic };

// The policy of a command-line name; none for an unknown name.
inline std::optional<AutoplayPolicy> AutoplayPolicyFromString(std::string_view name) {
    if (name == "basic") {
        return AutoplayPolicy::Basic;
    }
    return std::nullopt;
}

inline const char* AutoplayPolicyName(AutoplayPolicy policy) {
    switch (policy) {
        case AutoplayPolicy::Basic:
            break;
    }
    return "basic";
}

}  // namespace app
