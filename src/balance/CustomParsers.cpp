/*
 * Builds one instance of each cell parser and hands out a single list of pointers to them. All are
 * function statics, so the pointers stay valid after the call returns.
 */
#include "balance/CustomParsers.h"

#include "balance/BigIntegerParser.h"
#include "balance/EnumParser.h"
#include "balance/FloatArrayParser.h"
#include "balance/Vector2Parser.h"
#include "common/BoosterType.h"
#include "common/VehicleType.h"

namespace zrv {

const CustomParserList& CustomParsers::Parsers() {
    static const BigIntegerParser bigInteger;
    static const FloatArrayParser floatArray;
    static const Vector2Parser vector2;
    // A member missing from this list cannot be read by name, though its integer value still
    // parses.
    static const EnumParser<BoosterType> boosterType{BoosterType::Undefined, BoosterType::Reward,
                                                     BoosterType::Speed,     BoosterType::Durability,
                                                     BoosterType::Cars,      BoosterType::Experience};
    static const EnumParser<VehicleType> vehicleType{VehicleType::Undefined, VehicleType::Buggy,
                                                     VehicleType::Car,       VehicleType::SUV,
                                                     VehicleType::Musclecar, VehicleType::Bolide};
    // Must follow the parsers above, whose addresses it stores.
    static const CustomParserList parsers{&bigInteger, &floatArray, &vector2, &boosterType, &vehicleType};
    return parsers;
}

}  // namespace zrv
