#pragma once

class btCollisionDispatcher;
struct btBroadphasePair;
struct btDispatcherInfo;

namespace engine {

// The dispatcher's near-phase step for one overlapping pair, with a cheap first look at a convex hull
// (a car's body) against a static triangle mesh (a barrier piece, the ground). Bullet runs its distance
// algorithm on every triangle within the hull's bounds, every step; most of those are a car running
// beside a barrier, well clear of it. When the pair has no contact points yet and every such triangle is
// farther from the hull, along the triangle's normal or one of the hull's axes, than any contact could
// reach, the pair is left as it is, which is what the full test would leave: no point added, none to
// refresh. Any other pair takes Bullet's own step.
void ConvexMeshNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                            const btDispatcherInfo& info);

}  // namespace engine
