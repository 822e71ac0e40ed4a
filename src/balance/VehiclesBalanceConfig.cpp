/*
 * Gives the vehicle table the shared cell parsers and does nothing extra with downloaded items.
 */
#include "balance/VehiclesBalanceConfig.h"

#include "balance/CustomParsers.h"

namespace zrv {

const CustomParserList& VehiclesBalanceConfig::GetCustomParsers() const {
    return CustomParsers::Parsers();
}

void VehiclesBalanceConfig::OnItemsDownloaded(ItemList&) {}

}  // namespace zrv
