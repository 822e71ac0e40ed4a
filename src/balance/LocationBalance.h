#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "balance/IUniqueItem.h"
#include "balance/SheetField.h"

namespace zrv {

// One location's row; its id is its name, which is also the track's own name and its save record's key.
struct LocationBalance : IUniqueItem {
    static constexpr const char* TYPE_NAME = "LocationBalance";

    std::optional<std::string> LocationName;
    // Multiplier of the four upgrade prices and of the finish reward.
    float Modificatior = 0.0f;
    // The location is open from this player level on.
    int32_t OpeningLevel = 0;

    std::optional<std::string> UniqueId() const override { return LocationName; }

    static const SheetFields<LocationBalance>& Fields();
};

}  // namespace zrv
