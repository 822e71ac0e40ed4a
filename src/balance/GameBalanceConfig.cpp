/*
 * Supplies the game balance table with its fallback record, its cell parsers and the check that a
 * newly read record has to pass. The check weighs the record against copies of the location rows,
 * so it can run after the location table has changed.
 */
#include "balance/GameBalanceConfig.h"

#include "balance/BalanceLimits.h"
#include "balance/CustomParsers.h"
#include "balance/LocationsBalanceConfig.h"

namespace zrv {

const GameBalance& GameBalanceConfig::MainOrDefaults() {
    // Static, so the returned reference stays valid for the whole process.
    static const GameBalance defaults;
    const GameBalance* main = Main();
    return main != nullptr ? *main : defaults;
}

const CustomParserList& GameBalanceConfig::GetCustomParsers() const {
    return CustomParsers::Parsers();
}

GameBalanceConfig::RecordCheck GameBalanceConfig::MakeRecordCheck() const {
    std::vector<LocationBalance> locations;
    if (const LocationsBalanceConfig* table = LocationsBalanceConfig::LoadedInstance()) {
        for (const std::unique_ptr<LocationBalance>& location : table->Items()) {
            if (location) {
                locations.push_back(*location);
            }
        }
    }
    return [locations = std::move(locations)](const GameBalance& record) -> engine::Result<void> {
        // Built at call time: pointers stored beside the rows would still name the old vector
        // after the lambda is copied.
        std::vector<const LocationBalance*> rows;
        for (const LocationBalance& location : locations) {
            rows.push_back(&location);
        }
        const std::vector<BalanceLimitProblem> problems = BalanceLimits::Check(record, rows);
        if (!problems.empty()) {
            return engine::Fail(BalanceLimits::Describe(problems));
        }
        return {};
    };
}

}  // namespace zrv
