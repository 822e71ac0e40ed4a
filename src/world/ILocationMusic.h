#pragma once

#include <cstdint>

namespace zrv {

// Who plays a track's music when the track is shown (the audio manager, bound by the composition root).
class ILocationMusic {
  public:
    virtual ~ILocationMusic() = default;

    // Starts the music of the track at this position in the locations list; a number without music
    // (-1 for a name no template bears) starts nothing.
    virtual void PlayLocationMusic(int32_t locationNumber) = 0;
};

}  // namespace zrv
