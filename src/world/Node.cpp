/*
 * Reads a waypoint's world position from its object's transform on every call.
 */
#include "world/Node.h"

#include "engine/scene/GameObject.h"

namespace zrv {

engine::Vector3 Node::Position() const {
    return GetGameObject().GetTransform().Position();
}

}  // namespace zrv
