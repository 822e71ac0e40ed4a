#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace app {

// A camera's settings as the track made it, and the shape it was last framed for.
class FramedCamera final : public engine::Component {
  public:
    float FieldOfView = 60.0f;
    engine::Quaternion LocalRotation;
    engine::Vector3 LocalPosition;
    float Aspect = -1.0f;
};

}  // namespace app
