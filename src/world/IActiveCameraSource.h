#pragma once

#include "engine/EngineFwd.h"

namespace zrv {

// Who knows the camera currently rendering the racing view (the game controller). Main thread only.
class IActiveCameraSource {
  public:
    virtual ~IActiveCameraSource() = default;
    // The active camera, or null before the first one is chosen.
    virtual engine::Camera* ActiveCamera() const = 0;
};

}  // namespace zrv
