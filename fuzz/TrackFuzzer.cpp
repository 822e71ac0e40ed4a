// The track reader on any bytes, then the layout of what it reads: a track or an error naming the field.
#include "FuzzSupport.h"
#include "world/track/TrackDescriptionReader.h"
#include "world/track/TrackLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const engine::Result<zrv::TrackDescription> track =
        zrv::TrackDescriptionReader::Read(fuzz::Text(data, size));
    if (!track) {
        if (track.Error().empty()) {
            __builtin_trap();
        }
        return 0;
    }
    if (const engine::Result<zrv::TrackLayout> layout = zrv::TrackLayout::Build(track.Value());
        !layout && layout.Error().empty()) {
        __builtin_trap();  // a refusal names why
    }
    return 0;
}
