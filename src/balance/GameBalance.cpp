/*
 * Ties the column names of the game balance sheet to the GameBalance members that hold their
 * values, as one shared list. Each entry pairs a member pointer, fixed at compile time, with the
 * column's text. The two match by spelling here, but the compiler does not compare them, so
 * renaming a member leaves its column text unchanged. The range check in BalanceLimits spells some
 * of these field names in its own literals, which need the same care.
 */
#include "balance/GameBalance.h"

namespace zrv {

const SheetFields<GameBalance>& GameBalance::Fields() {
    using B = GameBalance;
    // Built on the first call and constant afterwards, so callers share one list and may keep the
    // reference. A new member needs its own entry here to be part of that list.
    static const SheetFields<GameBalance> fields{
        MakeSheetField<&B::RewardDelta>("RewardDelta"),
        MakeSheetField<&B::BaseCollisionDamage>("BaseCollisionDamage"),
        MakeSheetField<&B::CollisionDamageCoefficient>("CollisionDamageCoefficient"),
        MakeSheetField<&B::CarBaseCost>("CarBaseCost"),
        MakeSheetField<&B::CarCoefficient>("CarCoefficient"),
        MakeSheetField<&B::MaxCarLevels>("MaxCarLevels"),
        MakeSheetField<&B::DurabilityBaseCost>("DurabilityBaseCost"),
        MakeSheetField<&B::DurabilityCoefficient>("DurabilityCoefficient"),
        MakeSheetField<&B::MaxDurabilityLevels>("MaxDurabilityLevels"),
        MakeSheetField<&B::SpeedBaseCost>("SpeedBaseCost"),
        MakeSheetField<&B::SpeedCoefficient>("SpeedCoefficient"),
        MakeSheetField<&B::MaxSpeedLevels>("MaxSpeedLevels"),
        MakeSheetField<&B::RewardBaseCost>("RewardBaseCost"),
        MakeSheetField<&B::RewardCoefficient>("RewardCoefficient"),
        MakeSheetField<&B::MaxRewardLevels>("MaxRewardLevels"),
        MakeSheetField<&B::ExperienceStep>("ExperienceStep"),
        MakeSheetField<&B::MaxLevels>("MaxLevels"),
        MakeSheetField<&B::ExperienceBias>("ExperienceBias"),
        MakeSheetField<&B::LevelRewardCoefficientMin>("LevelRewardCoefficientMin"),
        MakeSheetField<&B::LevelRewardCoefficientMax>("LevelRewardCoefficientMax"),
        MakeSheetField<&B::OfflineGameHours>("OfflineGameHours"),
        MakeSheetField<&B::OfflineGameWithManagerHours>("OfflineGameWithManagerHours"),
        MakeSheetField<&B::OfflineModeStartDelayMinutes>("OfflineModeStartDelayMinutes"),
        MakeSheetField<&B::OfflineModeRewardCoefficient>("OfflineModeRewardCoefficient"),
        MakeSheetField<&B::InvestmentCoefficient>("InvestmentCoefficient"),
        MakeSheetField<&B::InvestmentCooldownMinutes>("InvestmentCooldownMinutes"),
        MakeSheetField<&B::TapRadius>("TapRadius"),
        MakeSheetField<&B::BoosterButtonsLifeSeconds>("BoosterButtonsLifeSeconds"),
        MakeSheetField<&B::BoosterCooldownSeconds>("BoosterCooldownSeconds"),
    };
    return fields;
}

}  // namespace zrv
