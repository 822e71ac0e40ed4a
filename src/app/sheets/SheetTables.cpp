/*
 * Builds the fixed list of balance tables and looks them up by name. The constructor pairs each
 * container type with its record type and a short name; the other methods walk that list in order.
 * The list owns the tables, so a pointer from Find is valid only while the SheetTables object
 * lives.
 */
#include "app/sheets/SheetTables.h"

#include <string>

#include "app/sheets/SheetTable.h"
#include "balance/BoostersBalanceConfig.h"
#include "balance/GameBalanceConfig.h"
#include "balance/LocationsBalanceConfig.h"
#include "balance/SheetFieldName.h"
#include "balance/VehiclesBalanceConfig.h"

namespace app::sheets {

SheetTables::SheetTables() {
    _tables.push_back(std::make_unique<SheetTable<zrv::GameBalanceConfig, zrv::GameBalance>>("game"));
    _tables.push_back(
        std::make_unique<SheetTable<zrv::BoostersBalanceConfig, zrv::BoostersBalance>>("boosters"));
    _tables.push_back(
        std::make_unique<SheetTable<zrv::LocationsBalanceConfig, zrv::LocationBalance>>("locations"));
    // The names in the vector are the expected ids, so a vehicles sheet lacking one of them, say
    // Bolide, gets an error.
    _tables.push_back(std::make_unique<SheetTable<zrv::VehiclesBalanceConfig, zrv::VehicleBalance>>(
        "vehicles", std::vector<std::string>{"Buggy", "Car", "SUV", "Musclecar", "Bolide"}));
}

ISheetTable* SheetTables::Find(std::string_view name) const {
    for (const std::unique_ptr<ISheetTable>& table : _tables) {
        if (zrv::SheetFieldName::Equals(table->Name(), name) ||
            zrv::SheetFieldName::Equals(table->ShortName(), name)) {
            return table.get();
        }
    }
    return nullptr;
}

std::string SheetTables::Names() const {
    std::string names;
    for (const std::unique_ptr<ISheetTable>& table : _tables) {
        names += (names.empty() ? "" : ", ") + std::string(table->Name()) + " (" +
                 std::string(table->ShortName()) + ")";
    }
    return names;
}

void SheetTables::ResetAll() const {
    for (const std::unique_ptr<ISheetTable>& table : _tables) {
        table->Reset();
    }
}

}  // namespace app::sheets
