/*
 * Gives the location table its cell parsers and the check that weighs a candidate list against the
 * game balance. That balance is copied when the check is made, so a later parse of the other table
 * does not alter a check already handed out.
 */
#include "balance/LocationsBalanceConfig.h"

#include <algorithm>

#include "balance/BalanceLimits.h"
#include "balance/CustomParsers.h"
#include "balance/GameBalanceConfig.h"

namespace zrv {

const CustomParserList& LocationsBalanceConfig::GetCustomParsers() const {
    return CustomParsers::Parsers();
}

// The records need no adjusting; ParseSheet builds the index right after this call.
void LocationsBalanceConfig::OnItemsDownloaded(ItemList&) {}

LocationsBalanceConfig::RecordCheck LocationsBalanceConfig::MakeRecordCheck() const {
    const GameBalanceConfig* table = GameBalanceConfig::LoadedInstance();
    return [game = table != nullptr ? table->Record()
                                    : GameBalance{}](const ItemList& items) -> engine::Result<void> {
        std::vector<const LocationBalance*> rows;
        for (const std::unique_ptr<LocationBalance>& item : items) {
            rows.push_back(item.get());
        }
        std::vector<BalanceLimitProblem> problems = BalanceLimits::Check(game, rows);
        // What the game balance does with the multiplier 1 is that table's own business.
        std::erase_if(problems, [](const BalanceLimitProblem& problem) { return problem.Location.empty(); });
        // What is left names a location, so only the multipliers listed here can refuse the sheet.
        if (!problems.empty()) {
            return engine::Fail(BalanceLimits::Describe(problems));
        }
        return {};
    };
}

}  // namespace zrv
