#pragma once

#include <string_view>

#include "balance/GameBalance.h"
#include "balance/SheetSingleton.h"

namespace zrv {

// The game balance table: one GameBalance record, read through GameBalanceConfig::Main().
class GameBalanceConfig final : public SheetSingleton<GameBalance, GameBalanceConfig> {
  public:
    static constexpr const char* NAME = "GameBalanceConfig";

    GameBalanceConfig() : SheetSingleton(NAME) {}

    // The loaded record, or the new-record values when its resource is missing (already logged).
    static const GameBalance& MainOrDefaults();

    std::string_view ResourcesFolder() const override { return NAME; }
    const CustomParserList& GetCustomParsers() const override;
    // The range check (BalanceLimits) against the location table, when it is loaded; else against the
    // multiplier 1 alone.
    RecordCheck MakeRecordCheck() const override;
};

}  // namespace zrv
