#pragma once

#include <string>
#include <vector>

namespace support {

// The tracks the game ships, in their order in the track index.
inline const std::vector<std::string> SHIPPED_TRACKS = {"Dunes", "Suburbs", "Quarry", "Harbour", "Speedway"};

}  // namespace support
