#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace zrv {

// A waypoint of a track's path. Its object's place among its siblings is its place in the driving order.
class Node : public engine::Component {
  public:
    // Factor on the speed cap of a vehicle that reached this node, until it reaches the next one.
    float AfterNodeMaxSpeed = 1.0f;
    // Part of the lead-in from the spawn point rather than of the lap.
    bool IsStartingNode = false;

    // World position of the waypoint object; read every physics step by the driving logic.
    engine::Vector3 Position() const;
};

}  // namespace zrv
