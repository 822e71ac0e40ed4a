#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace zrv {

class Node;

// The waypoints of one track: the closed lap and the optional open lead-in from the spawn point, both
// made of the Node components under the path object. Each call walks the hierarchy and hands out a new
// list, so callers fetch once (at spawn) and keep it; never call these per physics step.
class Path : public engine::Component {
  public:
    // Where the lead-in joins the lap. A car on the lead-in heading for starting node `HoldNode` waits
    // short of it while any other vehicle is inside the box (the lap's lane upstream of the join and the
    // join itself); once it reaches the hold node it is committed and drives on.
    struct MergeZone {
        int32_t HoldNode = 0;
        // The box, in the path object's space: centre, half extents, turned by `Rotation`.
        engine::Vector3 Centre{};
        engine::Vector3 HalfExtents{};
        engine::Quaternion Rotation{};
    };

    // The join of this path's lead-in, or none (cars then join without waiting).
    void SetMergeZone(std::optional<MergeZone> zone) { _mergeZone = zone; }
    // The join in world space (the box's centre and rotation moved by the path object's transform).
    std::optional<MergeZone> GetMergeZone() const;

    // The lap, in driving order: active nodes under the path object, depth first, parent before its
    // children, siblings in order; starting nodes and a node on the path object itself left out.
    std::vector<Node*> GetNodes();
    // The lead-in, in driving order (same walk, starting nodes only); may be empty.
    std::vector<Node*> GetStartingNodes();

  private:
    std::vector<Node*> Collect(bool isStartingPath) const;

    // Editor drawing only.
    engine::Color _pathColor{1.0f, 0.92f, 0.016f, 1.0f};
    engine::Color _startPathColor = engine::Color::Red();
    std::vector<Node*> _nodes;
    std::vector<Node*> _startingNodes;
    std::optional<MergeZone> _mergeZone;
};

}  // namespace zrv
