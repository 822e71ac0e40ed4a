#pragma once

#include "balance/ICustomStringParser.h"

namespace zrv {

// The one list of custom parsers every balance table uses, in this order: BigIntegerParser,
// FloatArrayParser, Vector2Parser, EnumParser for BoosterType, EnumParser for VehicleType. Built on first
// use; read-only, safe to read from any thread.
namespace CustomParsers {

const CustomParserList& Parsers();

}  // namespace CustomParsers

}  // namespace zrv
