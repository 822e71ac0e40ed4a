/*
 * Defines the booster kinds and converts them to and from their names, with ToString as the single
 * source of the spelling.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zrv {

// The timed boosters. The member names are the ids of the booster balance rows.
enum class BoosterType : int32_t {
    Undefined = 0,
    Reward = 1,
    Speed = 2,
    Durability = 3,
    Cars = 4,
    Experience = 5,
};

inline const char* ToString(BoosterType type) {
    switch (type) {
        case BoosterType::Reward:
            return "Reward";
        case BoosterType::Speed:
            return "Speed";
        case BoosterType::Durability:
            return "Durability";
        case BoosterType::Cars:
            return "Cars";
        case BoosterType::Experience:
            return "Experience";
        case BoosterType::Undefined:
            // Undefined and numbers outside the enum both end at the final return.
            break;
    }
    return "Undefined";
}

// The match is exact and case-sensitive. "Undefined" is itself a known name, so an empty result
// means an unknown one.
inline std::optional<BoosterType> BoosterTypeFromString(std::string_view name) {
    // A new member must be added to this list too, or its name will not be found.
    for (BoosterType t : {BoosterType::Undefined, BoosterType::Reward, BoosterType::Speed,
                          BoosterType::Durability, BoosterType::Cars, BoosterType::Experience}) {
        if (name == ToString(t)) {
            return t;
        }
    }
    return std::nullopt;
}

}  // namespace zrv
