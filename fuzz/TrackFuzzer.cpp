// The track reader on any bytes, then the layout of what it reads: a track or an error naming the field.
#include "FuzzSupport.h"
#include "world/track/TrackDescriptionReader.h"
#include "world/track/TrackLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    std::string error;
    const std::optional<zrv::TrackDescription> track =
        zrv::TrackDescriptionReader::Read(fuzz::Text(data, size), error);
    if (!track) {
        if (error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    error.clear();
    (void)zrv::TrackLayout::Build(*track, error);
    return 0;
}
