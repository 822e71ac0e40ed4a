/*
 * Sorts the Node components below the path object into lap and lead-in by their IsStartingNode
 * flag, and converts the stored merge box to world space on request.
 */
#include "world/Path.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "world/Node.h"

namespace zrv {

std::optional<Path::MergeZone> Path::GetMergeZone() const {
    if (!_mergeZone) {
        return std::nullopt;
    }
    const engine::Transform& transform = GetGameObject().GetTransform();
    // The copy carries HoldNode and HalfExtents over unchanged, so scaling the path object does
    // not resize the box; centre and rotation are recomputed from the stored zone on each call, so
    // they follow the object if it moves.
    MergeZone world = *_mergeZone;
    world.Centre = transform.TransformPoint(_mergeZone->Centre);
    world.Rotation = transform.Rotation() * _mergeZone->Rotation;
    return world;
}

std::vector<Node*> Path::GetNodes() {
    _nodes = Collect(false);
    return _nodes;
}

std::vector<Node*> Path::GetStartingNodes() {
    _startingNodes = Collect(true);
    return _startingNodes;
}

std::vector<Node*> Path::Collect(bool isStartingPath) const {
    std::vector<Node*> found;
    GetGameObject().GetComponentsInChildren(found);
    std::vector<Node*> result;
    result.reserve(found.size());
    const engine::GameObject& self = GetGameObject();
    for (Node* node : found) {
        if (node->IsStartingNode == isStartingPath && &node->GetGameObject() != &self) {
            result.push_back(node);
        }
    }
    return result;
}

}  // namespace zrv
