#pragma once

#include <string_view>

#include "balance/SheetDictionarySingleton.h"
#include "balance/VehicleBalance.h"

namespace zrv {

// The vehicle table: one VehicleBalance per vehicle type, looked up by its VehicleType member name ("Buggy",
// ...).
class VehiclesBalanceConfig final : public SheetDictionarySingleton<VehicleBalance, VehiclesBalanceConfig> {
  public:
    static constexpr const char* NAME = "VehiclesBalanceConfig";

    VehiclesBalanceConfig() : SheetDictionarySingleton(NAME) {}

    std::string_view ResourcesFolder() const override { return NAME; }
    const CustomParserList& GetCustomParsers() const override;
    void OnItemsDownloaded(ItemList& items) override;
};

}  // namespace zrv
