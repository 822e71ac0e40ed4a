#pragma once

#include <string_view>

#include "balance/BoostersBalance.h"
#include "balance/SheetDictionarySingleton.h"

namespace zrv {

// The booster table: one BoostersBalance per booster, looked up by its BoosterType member name ("Reward",
// "Cars", ...).
class BoostersBalanceConfig final : public SheetDictionarySingleton<BoostersBalance, BoostersBalanceConfig> {
  public:
    static constexpr const char* NAME = "BoostersBalanceConfig";

    BoostersBalanceConfig() : SheetDictionarySingleton(NAME) {}

    std::string_view ResourcesFolder() const override { return NAME; }
    const CustomParserList& GetCustomParsers() const override;
    void OnItemsDownloaded(ItemList& items) override;
};

}  // namespace zrv
