#include "balance/GameBalanceConfig.h"

#include "balance/CustomParsers.h"

namespace zrv {

const GameBalance& GameBalanceConfig::MainOrDefaults() {
    static const GameBalance defaults;
    const GameBalance* main = Main();
    return main != nullptr ? *main : defaults;
}

const CustomParserList& GameBalanceConfig::GetCustomParsers() const {
    return CustomParsers::Parsers();
}

}  // namespace zrv
