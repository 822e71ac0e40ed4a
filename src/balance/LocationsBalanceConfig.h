#pragma once

#include <string_view>

#include "balance/LocationBalance.h"
#include "balance/SheetDictionarySingleton.h"

namespace zrv {

// The location table: one LocationBalance per location, looked up by its LocationName.
class LocationsBalanceConfig final
    : public SheetDictionarySingleton<LocationBalance, LocationsBalanceConfig> {
  public:
    static constexpr const char* NAME = "LocationsBalanceConfig";

    LocationsBalanceConfig() : SheetDictionarySingleton(NAME) {}

    std::string_view ResourcesFolder() const override { return NAME; }
    const CustomParserList& GetCustomParsers() const override;
    void OnItemsDownloaded(ItemList& items) override;
    // The range check (BalanceLimits) of each location's multiplier against the game balance, when it is
    // loaded; else against the new-record game balance.
    RecordCheck MakeRecordCheck() const override;
};

}  // namespace zrv
