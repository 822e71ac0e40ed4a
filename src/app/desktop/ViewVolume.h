#pragma once

#include "engine/math/Vector3.h"

namespace app {

// What a camera can see: the five planes of its view (sides and far; the near plane is left out, as
// nothing drawn is that close), to skip drawing the parts of a track and the cars outside it.
class ViewVolume {
  public:
    // From the camera's place, its axes, vertical field of view (degrees), shape and far distance.
    ViewVolume(const engine::Vector3& position, const engine::Vector3& right, const engine::Vector3& up,
               const engine::Vector3& forward, float fieldOfView, float aspect, float farDistance);

    // False only when the box lies wholly outside one plane.
    bool Sees(const engine::Vector3& min, const engine::Vector3& max) const;
    bool Sees(const engine::Vector3& centre, float radius) const;

  private:
    struct Plane {
        engine::Vector3 Normal;  // pointing into the view
        float Offset = 0.0f;
    };
    Plane _planes[5];
};

}  // namespace app
