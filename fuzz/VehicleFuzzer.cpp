// The vehicle template reader on any bytes: a description or an error naming the field.
#include "FuzzSupport.h"
#include "world/VehicleDescriptionReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    if (const auto description = zrv::VehicleDescriptionReader::Read(fuzz::Text(data, size));
        !description && description.Error().empty()) {
        __builtin_trap();
    }
    return 0;
}
