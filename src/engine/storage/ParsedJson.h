#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// A JSON text as BoundedJson read it.
struct ParsedJson {
    nlohmann::json Value;
    // Where a key came again in the same object ("Maps", "Maps[0].CarsLevel"); only its first value is
    // kept. Listed once per repeat, at most BoundedJson::MAX_REPORTED_DUPLICATES of them.
    std::vector<std::string> DuplicateKeys;
    size_t DuplicateKeyCount = 0;
};

}  // namespace engine
