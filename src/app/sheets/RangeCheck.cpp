/*
 * Reports the amounts that a sheet's values push out of range, with the line to look at. A game
 * balance record is checked together with the shipped locations, and location records with the
 * shipped game balance; ShippedRecords parses that other table afresh from its resource text.
 * BalanceLimits finds the problems and names the field or location, and the Add overloads then go
 * through the rows again to turn that name into a line.
 */
#include "app/sheets/RangeCheck.h"

#include <type_traits>

#include "balance/BalanceLimits.h"
#include "balance/CustomParsers.h"
#include "balance/GameBalanceConfig.h"
#include "balance/LocationsBalanceConfig.h"
#include "balance/SheetParser.h"
#include "engine/storage/Resources.h"

namespace app::sheets {
namespace {

// The line of the last row that sets `field` (the one the game keeps); 0 when none does.
size_t LineOfField(RangeCheck::Rows rows, std::string_view separator, std::string_view field) {
    size_t line = 0;
    std::vector<std::string_view> cells;
    for (size_t i = 0; i < rows.size(); ++i) {
        zrv::SheetParser::SplitCells(rows[i], separator, cells);
        const zrv::SheetField<zrv::GameBalance>* named = zrv::GameBalance::Fields().Find(cells[0]);
        if (cells.size() >= 2 && named != nullptr && named->Name == field) {
            line = i + 1;
        }
    }
    return line;
}

// The records of another table's shipped sheet as written: the game may have refused them, and the check
// is about the sheets a designer edits.
template <typename TConfig, typename TRecord>
std::vector<std::unique_ptr<TRecord>> ShippedRecords() {
    std::vector<std::unique_ptr<TRecord>> records;
    TConfig* table = TConfig::Instance();
    if (table == nullptr) {
        return records;
    }
    const std::string resource = zrv::SheetParserContainer::SheetResource(TConfig::NAME, table->SheetType());
    // An unreadable resource counts as empty text. The views in `rows` point into `text`, so it
    // has to live until parsing ends.
    const std::string text = engine::Resources::ReadText(resource).value_or("");
    const std::vector<std::string_view> rows = zrv::SheetParser::SplitLines(text);
    // A game balance sheet fills a single record, so this branch yields one even from empty text,
    // with its initial values; the other branch may yield none.
    if constexpr (std::is_same_v<TRecord, zrv::GameBalance>) {
        records.push_back(std::make_unique<TRecord>());
        zrv::SheetParser::ParseToObject(*records.front(), rows, table->GetSeparator(),
                                        table->GetCustomParsers());
    } else {
        zrv::SheetParser::ParseToList(records, rows, table->GetSeparator(), table->GetCustomParsers());
    }
    return records;
}

}  // namespace

void RangeCheck::Add(SheetReport& report, const zrv::GameBalance& record, Rows rows,
                     std::string_view separator) {
    const std::vector<std::unique_ptr<zrv::LocationBalance>> shipped =
        ShippedRecords<zrv::LocationsBalanceConfig, zrv::LocationBalance>();
    // Check takes plain pointers, so `shipped` has to stay alive until the loop below is done.
    std::vector<const zrv::LocationBalance*> locations;
    for (const std::unique_ptr<zrv::LocationBalance>& location : shipped) {
        locations.push_back(location.get());
    }
    for (const zrv::BalanceLimitProblem& problem : zrv::BalanceLimits::Check(record, locations)) {
        report.Fail(LineOfField(rows, separator, problem.Field), problem.Field + ": " + problem.Text);
    }
}

void RangeCheck::Add(SheetReport& report, const std::vector<std::unique_ptr<zrv::LocationBalance>>& records,
                     Rows rows, std::string_view separator) {
    const std::vector<std::unique_ptr<zrv::GameBalance>> shipped =
        ShippedRecords<zrv::GameBalanceConfig, zrv::GameBalance>();
    // The list is empty only when the game balance table has no instance; the check then runs
    // against a record with initial values.
    const zrv::GameBalance game = shipped.empty() ? zrv::GameBalance{} : *shipped.front();
    std::vector<const zrv::LocationBalance*> locations;
    for (const std::unique_ptr<zrv::LocationBalance>& record : records) {
        locations.push_back(record.get());
    }
    // Record k of a fresh parse comes from line k + 2.
    std::vector<std::unique_ptr<zrv::LocationBalance>> byLine;
    zrv::SheetParser::ParseToList(byLine, rows, separator, zrv::CustomParsers::Parsers());
    for (const zrv::BalanceLimitProblem& problem : zrv::BalanceLimits::Check(game, locations)) {
        if (problem.Location.empty()) {
            continue;
        }
        size_t line = 0;
        for (size_t k = 0; k < byLine.size() && line == 0; ++k) {
            if (byLine[k]->LocationName == problem.Location) {
                line = k + 2;
            }
        }
        report.Fail(line, "Modificatior: " + problem.Text);
    }
}

}  // namespace app::sheets
