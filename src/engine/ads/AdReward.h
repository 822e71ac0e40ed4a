#pragma once

#include <string>

namespace engine {

// What a completed rewarded video pays, as the ad unit is configured: a label and an amount.
struct AdReward {
    std::string Label;
    int Amount = 0;
};

}  // namespace engine
