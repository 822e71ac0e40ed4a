#include "balance/GameBalanceConfig.h"

#include "balance/CustomParsers.h"

namespace zrv {

const CustomParserList& GameBalanceConfig::GetCustomParsers() const {
    return CustomParsers::Parsers();
}

}  // namespace zrv
