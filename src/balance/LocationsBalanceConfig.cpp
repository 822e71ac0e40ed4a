#include "balance/LocationsBalanceConfig.h"

#include "balance/CustomParsers.h"

namespace zrv {

const CustomParserList& LocationsBalanceConfig::GetCustomParsers() const {
    return CustomParsers::Parsers();
}

void LocationsBalanceConfig::OnItemsDownloaded(ItemList&) {}

}  // namespace zrv
