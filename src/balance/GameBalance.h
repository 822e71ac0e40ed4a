#pragma once

#include <cstdint>

#include "balance/IUniqueItem.h"
#include "balance/SheetField.h"

namespace zrv {

// The game's global tuning numbers: one record, one sheet row per field. A new record holds the values
// below; the shipped sheet overrides them.
struct GameBalance : IUniqueItem {
    static constexpr const char* TYPE_NAME = "GameBalance";

    // Finish reward per reward level, before the location multiplier and the doubling.
    float RewardDelta = 0.0f;
    // Collision damage = base + coefficient * base * (1 - durability / 100).
    float BaseCollisionDamage = 10.0f;
    float CollisionDamageCoefficient = 2.0f;
    // Upgrade price = base cost * level ^ coefficient * location multiplier.
    float CarBaseCost = 2.0f;
    float CarCoefficient = 2.0f;
    int32_t MaxCarLevels = 20;
    float DurabilityBaseCost = 2.0f;
    float DurabilityCoefficient = 2.0f;
    int32_t MaxDurabilityLevels = 99;
    float SpeedBaseCost = 2.0f;
    float SpeedCoefficient = 2.0f;
    int32_t MaxSpeedLevels = 99;
    float RewardBaseCost = 2.0f;
    float RewardCoefficient = 2.0f;
    int32_t MaxRewardLevels = 99;
    // Experience to finish a level = bias + step * level.
    int32_t ExperienceStep = 10;
    // Carried by the table; no rule reads it.
    int32_t MaxLevels = 100;
    int32_t ExperienceBias = 3;
    // Level-up reward = random factor in [min, max] * average upgrade price.
    float LevelRewardCoefficientMin = 1.0f;
    float LevelRewardCoefficientMax = 2.0f;
    // Carried by the table; no rule reads it.
    float OfflineGameHours = 2.0f;
    // Longest time away that offline income pays for.
    float OfflineGameWithManagerHours = 10.0f;
    // Shorter absences are paid without the welcome-back window.
    float OfflineModeStartDelayMinutes = 2.0f;
    float OfflineModeRewardCoefficient = 1.0f;
    // Investment = coefficient * sum of the four current upgrade prices.
    float InvestmentCoefficient = 1.0f;
    float InvestmentCooldownMinutes = 1.0f;
    // World units around the tapped ground point within which vehicles are boosted.
    float TapRadius = 5.0f;
    float BoosterButtonsLifeSeconds = 30.0f;
    float BoosterCooldownSeconds = 40.0f;

    // This single-record table has no id.
    std::optional<std::string> UniqueId() const override { return std::nullopt; }

    static const SheetFields<GameBalance>& Fields();
};

}  // namespace zrv
