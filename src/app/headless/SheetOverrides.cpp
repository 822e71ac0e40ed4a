/*
 * Replaces shipped balance sheets with those found in a folder. Apply works in two passes: it
 * first looks for each table in both formats and collects the matches, and only when that raised
 * no error does it set the overrides. An early return therefore leaves the resources as they were.
 */
#include "app/headless/SheetOverrides.h"

#include <array>
#include <system_error>
#include <utility>

#include "balance/BoostersBalanceConfig.h"
#include "balance/GameBalanceConfig.h"
#include "balance/LocationsBalanceConfig.h"
#include "balance/SheetParserContainer.h"
#include "balance/VehiclesBalanceConfig.h"
#include "engine/storage/Resources.h"

namespace app {
namespace {

using Type = zrv::SheetParserContainer::Type;

// The error code overload does not throw; a path that cannot be examined counts as no file.
bool IsFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

SheetOverrides::Outcome SheetOverrides::Apply(const std::filesystem::path& folder) {
    const std::array<const char*, 4> tables = {zrv::GameBalanceConfig::NAME, zrv::BoostersBalanceConfig::NAME,
                                               zrv::LocationsBalanceConfig::NAME,
                                               zrv::VehiclesBalanceConfig::NAME};
    Outcome outcome;
    std::vector<std::pair<std::string, std::filesystem::path>> found;
    std::string expected;
    for (const char* table : tables) {
        for (const Type type : {Type::TSV, Type::CSV}) {
            const std::string resource = zrv::SheetParserContainer::SheetResource(table, type);
            const std::filesystem::path name = std::filesystem::path(resource).filename();
            const std::filesystem::path candidate = folder / name;
            const bool isShipped = IsFile(engine::Resources::PathOf(resource));
            // The shipped file decides which format is accepted for a table, and only shipped
            // names go into the list shown when nothing is found.
            if (isShipped) {
                expected += (expected.empty() ? "" : ", ") + name.string();
            }
            if (!IsFile(candidate)) {
                continue;
            }
            // With a shipped TSV, a CSV in the folder ends up here and the message names TSV as
            // the format to use.
            if (!isShipped) {
                outcome.Error = candidate.string() + ": the game reads " + table + " in the other format (" +
                                (type == Type::CSV ? "TSV" : "CSV") +
                                "); convert it with zorvane-sheets import, or save it under that extension";
                return outcome;
            }
            found.emplace_back(resource, candidate);
        }
    }
    if (found.empty()) {
        outcome.Error = folder.string() + " holds no balance sheet (looked for " + expected + ")";
        return outcome;
    }
    for (const auto& [resource, file] : found) {
        engine::Resources::SetOverride(resource, file);
        outcome.Sheets.push_back(file);
    }
    return outcome;
}

}  // namespace app
