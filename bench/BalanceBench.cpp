#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "balance/BoostersBalance.h"
#include "balance/CustomParsers.h"
#include "balance/LocationsBalanceConfig.h"
#include "balance/SheetParser.h"

namespace {

constexpr int ROWS = 10000;

// A location sheet of ROWS records with distinct ids, the shape a designer's export has.
const std::string& LocationSheet() {
    static const std::string sheet = [] {
        std::string text = "LocationName\tModificatior\tOpeningLevel\r\n";
        for (int i = 0; i < ROWS; ++i) {
            text += fmt::format("Location {:05}\t{}.25\t{}\r\n", i, 1 + i * 7, i / 3);
        }
        return text;
    }();
    return sheet;
}

// A booster-shaped sheet: enumeration cells (the custom parser chain), two texts and a float per row.
const std::string& BoosterSheet() {
    static const std::string sheet = [] {
        const char* names[] = {"Reward", "speed", "Durability", "CARS", "Experience"};
        std::string text = "BoosterType\tName\tDescription\tDurationMinutes\n";
        for (int i = 0; i < ROWS; ++i) {
            text += fmt::format("{}\tBooster {}\tRuns for {{Duration}} minutes, row {}.\t{}.5\n",
                                names[i % 5], i, i, i % 9);
        }
        return text;
    }();
    return sheet;
}

void Count(benchmark::State& state, const std::string& sheet) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sheet.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * ROWS);
}

void BM_SheetSplitLines(benchmark::State& state) {
    const std::string& sheet = LocationSheet();
    for (auto _ : state) {
        benchmark::DoNotOptimize(zrv::SheetParser::SplitLines(sheet));
    }
    Count(state, sheet);
}
BENCHMARK(BM_SheetSplitLines)->Unit(benchmark::kMillisecond);

// A first load: every record is new. Lines, cells, conversions and the index, as a container parses.
void BM_LocationSheetFirstParse(benchmark::State& state) {
    const std::string& sheet = LocationSheet();
    for (auto _ : state) {
        zrv::LocationsBalanceConfig locations;
        locations.ParseSheet(zrv::SheetParser::SplitLines(sheet));
        benchmark::DoNotOptimize(locations.Items().data());
    }
    Count(state, sheet);
}
BENCHMARK(BM_LocationSheetFirstParse)->Unit(benchmark::kMillisecond);

// A refresh: the same sheet re-parsed into the records it made, in place, and the index rebuilt.
void BM_LocationSheetReparseInPlace(benchmark::State& state) {
    const std::string& sheet = LocationSheet();
    zrv::LocationsBalanceConfig locations;
    locations.ParseSheet(zrv::SheetParser::SplitLines(sheet));
    for (auto _ : state) {
        locations.ParseSheet(zrv::SheetParser::SplitLines(sheet));
        benchmark::DoNotOptimize(locations.Items().data());
    }
    Count(state, sheet);
}
BENCHMARK(BM_LocationSheetReparseInPlace)->Unit(benchmark::kMillisecond);

// Enumeration cells go through the custom parser chain first. No index: the ids repeat on purpose.
void BM_BoosterSheetParseToList(benchmark::State& state) {
    const std::string& sheet = BoosterSheet();
    const std::vector<std::string_view> rows = zrv::SheetParser::SplitLines(sheet);
    for (auto _ : state) {
        std::vector<std::unique_ptr<zrv::BoostersBalance>> records;
        zrv::SheetParser::ParseToList(records, rows, "\t", zrv::CustomParsers::Parsers());
        benchmark::DoNotOptimize(records.data());
    }
    Count(state, sheet);
}
BENCHMARK(BM_BoosterSheetParseToList)->Unit(benchmark::kMillisecond);

}  // namespace
