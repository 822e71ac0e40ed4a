#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/TrackTheme.h"

namespace app {

// The global map's pictures of the tracks: each track's centre line seen from above, scaled into a unit
// square (x right, y down, the longer side filling it), with the track's theme. Read once from the shipped
// track files, by their icon names; a track whose file does not load has no picture.
class TrackThumbnails {
  public:
    struct Thumbnail {
        std::vector<float> Points;  // x0, y0, x1, y1, ... of the closed centre line
        // The road's width as a share of the square's side.
        float RoadWidth = 0.05f;
        const TrackTheme* Theme = nullptr;
    };

    // The prefix of the picture names the map gives its track icons ("track:Dunes").
    static constexpr const char* PICTURE_PREFIX = "track:";

    void Load();
    // The picture of the track with this icon, or null.
    const Thumbnail* Find(std::string_view icon) const;

  private:
    // Found by a part of a picture name without a copy of it.
    std::map<std::string, Thumbnail, std::less<>> _thumbnails;
};

}  // namespace app
