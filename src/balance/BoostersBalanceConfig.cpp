/*
 * Gives the booster table the shared cell parsers and leaves downloaded rows unchanged.
 */
#include "balance/BoostersBalanceConfig.h"

#include "balance/CustomParsers.h"

namespace zrv {

const CustomParserList& BoostersBalanceConfig::GetCustomParsers() const {
    return CustomParsers::Parsers();
}

void BoostersBalanceConfig::OnItemsDownloaded(ItemList&) {}

}  // namespace zrv
