#pragma once

#include "engine/math/Vector3.h"

namespace engine {

// A half-line: origin and unit direction.
struct Ray {
    Vector3 Origin;
    Vector3 Direction;

    Vector3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

}  // namespace engine
