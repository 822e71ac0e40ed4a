// The sheet parser on any bytes. The first byte picks the format (bit 0: tab- or comma-separated) and the
// table (bits 1 and 2: game balance, locations, boosters, vehicles); the rest is the sheet. The game
// balance and location sheets then go through the range check, and, tab-separated as they are shipped,
// through the check a downloaded body must pass and the parse into the game's container.
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "balance/BalanceLimits.h"
#include "balance/BoostersBalance.h"
#include "balance/CustomParsers.h"
#include "balance/GameBalanceConfig.h"
#include "balance/LocationsBalanceConfig.h"
#include "balance/SheetParser.h"
#include "balance/VehicleBalance.h"

namespace {

template <typename T>
std::vector<std::unique_ptr<T>> ParseList(std::span<const std::string_view> rows,
                                          std::string_view separator) {
    std::vector<std::unique_ptr<T>> records;
    zrv::SheetParser::ParseToList(records, rows, separator, zrv::CustomParsers::Parsers());
    return records;
}

template <typename TContainer>
void Container(std::string_view text, std::span<const std::string_view> rows) {
    TContainer table;
    (void)table.MakeBodyCheck()(text);
    table.ParseSheet(rows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    if (size == 0) {
        return 0;
    }
    const bool isTabs = (data[0] & 1) == 0;
    const std::string_view separator = isTabs ? "\t" : ",";
    const std::string_view text = fuzz::Text(data + 1, size - 1);
    const std::vector<std::string_view> rows = zrv::SheetParser::SplitLines(text);
    switch ((data[0] >> 1) & 3) {
        case 0: {
            zrv::GameBalance game;
            zrv::SheetParser::ParseToObject(game, rows, separator, zrv::CustomParsers::Parsers());
            zrv::BalanceLimits::Describe(zrv::BalanceLimits::Check(game, {}));
            if (isTabs) {
                Container<zrv::GameBalanceConfig>(text, rows);
            }
            break;
        }
        case 1: {
            const auto locations = ParseList<zrv::LocationBalance>(rows, separator);
            std::vector<const zrv::LocationBalance*> rowsOf;
            for (const auto& location : locations) {
                rowsOf.push_back(location.get());
            }
            zrv::BalanceLimits::Describe(zrv::BalanceLimits::Check(zrv::GameBalance{}, rowsOf));
            if (isTabs) {
                Container<zrv::LocationsBalanceConfig>(text, rows);
            }
            break;
        }
        case 2:
            ParseList<zrv::BoostersBalance>(rows, separator);
            break;
        default:
            ParseList<zrv::VehicleBalance>(rows, separator);
            break;
    }
    return 0;
}
