#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace app {

// What the autoplay did in a run, for the report's "autoplay" object.
struct AutoplayCounters {
    // Pointer taps on the racing view, and why: a moving car for a boost, a stuck one for a rescue.
    uint64_t Taps = 0;
    uint64_t BoostsTried = 0;
    uint64_t RescuesTried = 0;
    // What the game made of the taps (its boost and rescue signals).
    uint64_t Boosts = 0;
    uint64_t Rescues = 0;
    // Button presses of every kind, then the ones that matter for progress.
    uint64_t Presses = 0;
    uint64_t Upgrades = 0;
    uint64_t LevelUps = 0;
    uint64_t BoostersOffered = 0;
    uint64_t InvestmentsOffered = 0;
    uint64_t VideosAccepted = 0;
    uint64_t WindowsClosed = 0;
    uint64_t CameraChanges = 0;
    uint64_t MapsOpened = 0;
    // Track changes, made through the global map.
    uint64_t LocationsOpened = 0;

    nlohmann::ordered_json ToJson() const {
        return {{"taps", Taps},
                {"boosts_tried", BoostsTried},
                {"rescues_tried", RescuesTried},
                {"boosts", Boosts},
                {"rescues", Rescues},
                {"presses", Presses},
                {"upgrades", Upgrades},
                {"level_ups", LevelUps},
                {"boosters_offered", BoostersOffered},
                {"investments_offered", InvestmentsOffered},
                {"videos_accepted", VideosAccepted},
                {"windows_closed", WindowsClosed},
                {"camera_changes", CameraChanges},
                {"maps_opened", MapsOpened},
                {"locations_opened", LocationsOpened}};
    }
};

}  // namespace app
