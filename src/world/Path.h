#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace zrv {

class Node;

// The waypoints of one track: the closed lap and the optional open lead-in from the spawn point, both
// made of the Node components under the path object. Each call walks the hierarchy and hands out a new
// list, so callers fetch once (at spawn) and keep it; never call these per physics step.
class Path : public engine::Component {
  public:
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
};

}  // namespace zrv
