/*
 * Gives the possible results of a rewarded-video request fixed integer values, and turns them into
 * text that matches the enumerator names.
 */
#pragma once

#include <cstdint>

namespace zrv {

// The outcome of one rewarded-video request.
enum class AdState : int32_t {
    AdNotAvailable = 0,
    RewardReceived = 1,
    RewardDeclined = 2,
};

inline const char* ToString(AdState state) {
    switch (state) {
        case AdState::AdNotAvailable:
            return "AdNotAvailable";
        case AdState::RewardReceived:
            return "RewardReceived";
        case AdState::RewardDeclined:
            return "RewardDeclined";
    }
    // Reached only by a value outside the enumerators, such as 7 cast to AdState.
    return "AdNotAvailable";
}

}  // namespace zrv
