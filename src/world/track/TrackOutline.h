#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "world/track/TrackLayout.h"

namespace zrv {

// The road of a track as drawn: centre line, width and barrier size, on the track's root object.
class TrackOutline : public engine::Component {
  public:
    TrackOutline(std::shared_ptr<const TrackLayout> layout, float barrierHeight, float barrierThickness)
        : _layout(std::move(layout)), _barrierHeight(barrierHeight), _barrierThickness(barrierThickness) {}

    const TrackLayout& Layout() const { return *_layout; }
    float BarrierHeight() const { return _barrierHeight; }
    float BarrierThickness() const { return _barrierThickness; }

  private:
    std::shared_ptr<const TrackLayout> _layout;
    float _barrierHeight;
    float _barrierThickness;
};

}  // namespace zrv
