/*
 * Converts vehicle kinds to and from the names used as balance row ids. ToString holds the single
 * spelling of each name, and VehicleTypeFromString searches by comparing against it, so the two
 * directions cannot drift apart.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zrv {

// The vehicle kinds. The member names are the ids of the vehicle balance rows; each track has one.
enum class VehicleType : int32_t {
    Undefined = 0,
    Buggy = 1,
    Car = 2,
    SUV = 3,
    Musclecar = 4,
    Bolide = 5,
};

inline const char* ToString(VehicleType type) {
    switch (type) {
        case VehicleType::Buggy:
            return "Buggy";
        case VehicleType::Car:
            return "Car";
        case VehicleType::SUV:
            return "SUV";
        case VehicleType::Musclecar:
            return "Musclecar";
        case VehicleType::Bolide:
            return "Bolide";
        case VehicleType::Undefined:
            break;
    }
    // Also reached by a number outside the enum, for example one cast from an integer.
    return "Undefined";
}

inline std::optional<VehicleType> VehicleTypeFromString(std::string_view name) {
    // A new kind must be added to this list as well as to ToString, or its name will not parse.
    // The match is exact and case-sensitive; "Undefined" yields a value, while an unknown name
    // yields nullopt.
    for (VehicleType t : {VehicleType::Undefined, VehicleType::Buggy, VehicleType::Car, VehicleType::SUV,
                          VehicleType::Musclecar, VehicleType::Bolide}) {
        if (name == ToString(t)) {
            return t;
        }
    }
    return std::nullopt;
}

}  // namespace zrv
