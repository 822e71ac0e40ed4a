#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "world/track/TrackDescription.h"

namespace zrv {

// Reads a track description file (JSON, see docs/tracks.md). Strict: a missing or mistyped field, an
// unknown key, a number out of range or not finite make the whole file fail with one message that names
// the field ("loop.segments[2].radius: ..."), so a designer's typo never turns into a silently different
// track. Checks each value on its own; the shape as a whole is checked by TrackLayout.
class TrackDescriptionReader {
  public:
    static engine::Result<TrackDescription> Read(std::string_view json);
};

}  // namespace zrv
