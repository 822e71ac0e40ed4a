/*
 * Answers rays against a flat, axis-aligned rectangular triangle mesh from a grid of buckets.
 * Build first proves the rectangle, which also sets the height and extents, then indexes the
 * triangles by their leaf in Bullet's tree; a mesh that fails either step gets no cover.
 * RayTestObject picks the route for an object: its cover, or Bullet's own test, which a footprint
 * check may spare. RayTest collects candidate leaves from the buckets, puts them in tree order and
 * repeats the tree's leaf tests before testing triangles. The cover points into the shape's tree,
 * which must outlive it unchanged.
 */
#include "engine/physics/LevelCover.h"

#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/physics/MeshFootprint.h"

namespace engine {
namespace {

// Limits the grid to 1024 by 1024 buckets; past that the buckets grow instead of multiplying.
constexpr int MAX_BUCKETS_PER_SIDE = 1024;

// Packs a directed edge into one sortable number, the start in the upper half: 2 to 5 and 5 to 2
// give different keys, which lets the caller look up an edge's reverse.
uint64_t EdgeKey(int from, int to) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

// What a ray against a triangle mesh reports, as the collision world's own mesh ray reports it: the normal
// turned into world space and the triangle named.
class TriangleRayReport : public btTriangleRaycastCallback {
  public:
    TriangleRayReport(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result,
                      const btCollisionObject& object)
        : btTriangleRaycastCallback(from, to, result.m_flags), _result(result), _object(object) {}

    // The returned fraction becomes the triangle callback's new limit, so a triangle farther along
    // the ray than an accepted hit is no longer reported.
    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId,
                       int triangleIndex) override {
        btCollisionWorld::LocalShapeInfo shapeInfo;
        shapeInfo.m_shapePart = partId;
        shapeInfo.m_triangleIndex = triangleIndex;
        // A normal is a direction, so it takes the object's rotation without its position.
        const btVector3 hitNormalWorld = _object.getWorldTransform().getBasis() * hitNormalLocal;
        btCollisionWorld::LocalRayResult rayResult(&_object, &shapeInfo, hitNormalWorld, hitFraction);
        return _result.addSingleResult(rayResult, true);
    }

  private:
    btCollisionWorld::RayResultCallback& _result;
    const btCollisionObject& _object;
};

}  // namespace

// The order matters: Index relies on the extents, the valid vertex numbers and the non-zero
// triangle areas that IsLevelRectangle establishes. A null result means the shape has to be tested
// in another way.
std::unique_ptr<LevelCover> LevelCover::Build(btBvhTriangleMeshShape& shape, std::span<const float> vertices,
                                              std::span<const int> indices) {
    std::unique_ptr<LevelCover> cover(new LevelCover(vertices, indices));
    if (!cover->IsLevelRectangle() || !cover->Index(shape)) {
        return nullptr;
    }
    return cover;
}

// Accepts a mesh when its triangles share one height and one winding, no directed edge repeats,
// each edge without a reverse partner lies on the border, and the areas add up to the bounding
// rectangle. Together these rule out holes and overlaps. Height and extents are filled in along
// the way.
bool LevelCover::IsLevelRectangle() {
    const size_t vertexCount = _vertices.size() / 3;
    if (_indices.empty() || _indices.size() % 3 != 0 || vertexCount == 0) {
        return false;
    }
    // Checked before the accessors below read any vertex, since they do no bounds check of their
    // own.
    for (int index : _indices) {
        if (index < 0 || static_cast<size_t>(index) >= vertexCount) {
            return false;
        }
    }
    auto x = [&](int i) { return _vertices[static_cast<size_t>(i) * 3]; };
    auto y = [&](int i) { return _vertices[static_cast<size_t>(i) * 3 + 1]; };
    auto z = [&](int i) { return _vertices[static_cast<size_t>(i) * 3 + 2]; };
    _height = y(_indices[0]);
    _minX = _maxX = x(_indices[0]);
    _minZ = _maxZ = z(_indices[0]);
    for (int index : _indices) {
        // The comparison is exact, so a single corner off by a rounding error rejects the mesh.
        // This is height in the mesh's own space; vertices that no triangle uses do not count.
        if (y(index) != _height) {
            return false;
        }
        _minX = std::min(_minX, x(index));
        _maxX = std::max(_maxX, x(index));
        _minZ = std::min(_minZ, z(index));
        _maxZ = std::max(_maxZ, z(index));
    }
    double area = 0.0;
    int facing = 0;
    std::vector<uint64_t> edges;
    edges.reserve(_indices.size());
    for (size_t t = 0; t < _indices.size(); t += 3) {
        const int a = _indices[t];
        const int b = _indices[t + 1];
        const int c = _indices[t + 2];
        // Twice the signed area seen from above.
        const double twice = (static_cast<double>(x(b)) - x(a)) * (static_cast<double>(z(c)) - z(a)) -
                             (static_cast<double>(z(b)) - z(a)) * (static_cast<double>(x(c)) - x(a));
        // Corners (0,0), (4,0), (0,2) in x and z give 4 * 2 - 0 * 0 = 8, so side 1 and an area of
        // 4; swapping the last two gives -8 and side -1.
        const int side = twice > 0.0 ? 1 : (twice < 0.0 ? -1 : 0);
        // Refusing zero area also guarantees that no side has zero length, which Sides divides by.
        if (side == 0 || (facing != 0 && side != facing)) {
            return false;
        }
        facing = side;
        area += std::fabs(twice) * 0.5;
        edges.push_back(EdgeKey(a, b));
        edges.push_back(EdgeKey(b, c));
        edges.push_back(EdgeKey(c, a));
    }
    // Sorting puts repeated edges next to each other and allows the binary search for reverse
    // edges below.
    std::sort(edges.begin(), edges.end());
    // With one winding throughout, two triangles using the same directed edge lie on the same side
    // of it and so overlap.
    if (std::adjacent_find(edges.begin(), edges.end()) != edges.end()) {
        return false;
    }
    // Both ends must lie on the same side of the rectangle; a diagonal from one side to another is
    // not a border edge.
    auto onBorder = [&](int a, int b) {
        return (x(a) == _minX && x(b) == _minX) || (x(a) == _maxX && x(b) == _maxX) ||
               (z(a) == _minZ && z(b) == _minZ) || (z(a) == _maxZ && z(b) == _maxZ);
    };
    for (uint64_t key : edges) {
        const int a = static_cast<int>(key >> 32);
        const int b = static_cast<int>(key & 0xffff'ffffu);
        // Edges are matched by vertex number, not position: triangles that meet at duplicated
        // vertices count as unconnected, and the mesh is refused.
        if (!std::binary_search(edges.begin(), edges.end(), EdgeKey(b, a)) && !onBorder(a, b)) {
            return false;
        }
    }
    // The tolerance is relative: a rectangle of 100 by 50 allows the summed area to be off by
    // 0.005.
    const double rectangle = (static_cast<double>(_maxX) - _minX) * (static_cast<double>(_maxZ) - _minZ);
    return rectangle > 0.0 && std::fabs(area - rectangle) <= 1e-6 * rectangle;
}

// Ties each triangle to its leaf in the tree, then spreads the triangles over the grid. It may
// return false with members half filled, which is harmless because Build then drops the cover.
bool LevelCover::Index(btBvhTriangleMeshShape& shape) {
    btOptimizedBvh* tree = shape.getOptimizedBvh();
    // RayTest reads the quantized nodes directly, so a tree without them cannot be used.
    if (tree == nullptr || !tree->isQuantized() || tree->getQuantizedNodeArray().size() == 0) {
        return false;
    }
    _tree = tree;
    _nodes = &tree->getQuantizedNodeArray()[0];
    const size_t triangles = _indices.size() / 3;
    // The tree splits down to one triangle a leaf, so it uses the first 2n - 1 nodes of its array.
    const int nodeCount = static_cast<int>(2 * triangles - 1);
    // Keeps the node loop inside the array. Four triangles, for instance, need 2 * 4 - 1 = 7
    // nodes.
    if (nodeCount > tree->getQuantizedNodeArray().size()) {
        return false;
    }

    // Every triangle that can take a hit is kept, within the slack of Bullet's triangle test.
    float largest = 0.0f;
    // The largest coordinate by magnitude, not the width: x from -30 to 10 and z from -5 to 5 give
    // 30.
    float reach = std::max({std::fabs(_minX), std::fabs(_maxX), std::fabs(_minZ), std::fabs(_maxZ)});
    std::vector<std::array<float, 4>> bounds(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        std::array<float, 4>& b = bounds[t];
        b = {BT_LARGE_FLOAT, -BT_LARGE_FLOAT, BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
        for (size_t k = 0; k < 3; ++k) {
            const size_t v = static_cast<size_t>(_indices[t * 3 + k]) * 3;
            b[0] = std::min(b[0], _vertices[v]);
            b[1] = std::max(b[1], _vertices[v]);
            b[2] = std::min(b[2], _vertices[v + 2]);
            b[3] = std::max(b[3], _vertices[v + 2]);
        }
        // Measured along x and z, not along the slanted side: a triangle 3 by 4 counts as 4, not
        // 5.
        largest = std::max({largest, b[1] - b[0], b[3] - b[2]});
    }
    const float slack = TriangleTestSlack(largest, reach);
    _slack = slack;
    // A node of -1 marks a triangle whose leaf has not been met; the checks below use it to catch
    // both repeated and absent triangles.
    std::vector<Candidate> byTriangle(triangles, Candidate{0, 0, 0, 0, -1, {}});
    // Indexed by node number, so the slots of inner nodes stay unused.
    _leafBounds.resize(static_cast<size_t>(nodeCount));
    for (int node = 0; node < nodeCount; ++node) {
        const btQuantizedBvhNode& n = _nodes[node];
        if (!n.isLeafNode()) {
            continue;
        }
        const size_t t = static_cast<size_t>(n.getTriangleIndex());
        // A triangle number serves as a position in the index list, which holds for part 0 alone;
        // a second leaf for the same triangle would overwrite the first.
        if (n.getPartId() != 0 || t >= triangles || byTriangle[t].Node >= 0) {
            return false;
        }
        const std::array<float, 4>& b = bounds[t];
        byTriangle[t] = {b[0] - slack, b[1] + slack, b[2] - slack, b[3] + slack, node, Sides(t)};
        // Unquantized once here, so that rays need not do it for each leaf they test.
        _leafBounds[static_cast<size_t>(node)] = {tree->unQuantize(n.m_quantizedAabbMin),
                                                  tree->unQuantize(n.m_quantizedAabbMax)};
    }
    if (std::any_of(byTriangle.begin(), byTriangle.end(), [](const Candidate& c) { return c.Node < 0; })) {
        return false;
    }

    // Buckets start about as wide as the largest triangle, so that a triangle falls into few of
    // them; the lower limit keeps the divisions below away from tiny sizes.
    _bucketSize = std::max(largest, 1e-3f);
    _bucketsX =
        std::clamp(static_cast<int>(std::ceil((_maxX - _minX) / _bucketSize)), 1, MAX_BUCKETS_PER_SIDE);
    _bucketsZ =
        std::clamp(static_cast<int>(std::ceil((_maxZ - _minZ) / _bucketSize)), 1, MAX_BUCKETS_PER_SIDE);
    // Buckets are square, so the larger quotient is taken to cover both directions. A rectangle of
    // 10 by 8 with a largest triangle of 4 gets 3 by 2 buckets of size max(3.33, 4) = 4.
    _bucketSize = std::max((_maxX - _minX) / static_cast<float>(_bucketsX),
                           (_maxZ - _minZ) / static_cast<float>(_bucketsZ));
    // The buckets a triangle's bounds overlap by more than a hair: a triangle that only touches a
    // bucket's edge stays out of it (a ray there still finds it, its search widened by the slack).
    auto bucketsOf = [&](float from, float to, float low, int count) {
        constexpr float HAIR = 1e-4f;
        // With buckets of 4 from 0, a triangle from 4 to 8 gives floor(1.0001) = 1 and
        // ceil(1.9999) - 1 = 1, so bucket 1 alone. The clamps leave each triangle at least one
        // bucket.
        const int first =
            std::clamp(static_cast<int>(std::floor((from - low) / _bucketSize + HAIR)), 0, count - 1);
        const int last =
            std::clamp(static_cast<int>(std::ceil((to - low) / _bucketSize - HAIR)) - 1, first, count - 1);
        return std::pair{first, last};
    };
    // A bucket holds the triangles whose own bounds meet it; a ray looks in the buckets its bounds meet
    // widened by the slack, which finds every triangle whose widened bounds it meets.
    std::vector<std::vector<Candidate>> buckets(static_cast<size_t>(_bucketsX) *
                                                static_cast<size_t>(_bucketsZ));
    for (size_t t = 0; t < triangles; ++t) {
        const Candidate& c = byTriangle[t];
        const std::array<float, 4>& b = bounds[t];
        const auto [i0, i1] = bucketsOf(b[0], b[1], _minX, _bucketsX);
        const auto [j0, j1] = bucketsOf(b[2], b[3], _minZ, _bucketsZ);
        for (int j = j0; j <= j1; ++j) {
            for (int i = i0; i <= i1; ++i) {
                // Row by row along x; RayTest computes the bucket number with the same formula, so
                // the two must change together.
                buckets[static_cast<size_t>(j) * static_cast<size_t>(_bucketsX) + static_cast<size_t>(i)]
                    .push_back(c);
            }
        }
    }
    _offsets.reserve(buckets.size() + 1);
    // Bucket k owns the entries from offset k up to offset k + 1, hence one offset more than there
    // are buckets. Buckets of 2, 0 and 3 triangles give 0, 2, 2, 5.
    _offsets.push_back(0);
    for (std::vector<Candidate>& bucket : buckets) {
        std::sort(bucket.begin(), bucket.end(),
                  [](const Candidate& a, const Candidate& b) { return a.Node < b.Node; });
        // With this limit, a ray that stays within one bucket can never overflow RayTest's fixed
        // array.
        if (bucket.size() > static_cast<size_t>(CANDIDATE_CAPACITY)) {
            return false;
        }
        _entries.insert(_entries.end(), bucket.begin(), bucket.end());
        _offsets.push_back(static_cast<int>(_entries.size()));
    }
    return true;
}

// Gives each side as a line a * x + b * z + c, scaled so that the value is the distance from the
// line, positive towards the inside. For the side (0,0) to (4,0) with the third corner at (0,2),
// the result is 0, 1, 0, so a point at z = 0.5 lies 0.5 inside.
std::array<float, 9> LevelCover::Sides(size_t triangle) const {
    std::array<float, 9> sides{};
    for (size_t k = 0; k < 3; ++k) {
        const size_t p = static_cast<size_t>(_indices[triangle * 3 + k]) * 3;
        const size_t q = static_cast<size_t>(_indices[triangle * 3 + (k + 1) % 3]) * 3;
        const size_t r = static_cast<size_t>(_indices[triangle * 3 + (k + 2) % 3]) * 3;
        double a = static_cast<double>(_vertices[q + 2]) - _vertices[p + 2];
        double b = static_cast<double>(_vertices[p]) - _vertices[q];
        const double length = std::sqrt(a * a + b * b);
        a /= length;
        b /= length;
        double c = -(a * _vertices[p] + b * _vertices[p + 2]);
        // The opposite corner decides which way is inside, so the result does not depend on the
        // winding.
        if (a * _vertices[r] + b * _vertices[r + 2] + c < 0.0) {
            a = -a;
            b = -b;
            c = -c;
        }
        sides[k * 3] = static_cast<float>(a);
        sides[k * 3 + 1] = static_cast<float>(b);
        sides[k * 3 + 2] = static_cast<float>(c);
    }
    return sides;
}

// The tag is checked before the cast because the user pointer is untyped and may belong to
// something else, such as a footprint.
const LevelCover* LevelCover::Of(const btCollisionShape& shape) {
    return shape.getUserIndex() == SHAPE_TAG ? static_cast<const LevelCover*>(shape.getUserPointer())
                                             : nullptr;
}

void LevelCover::RayTestObject(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                               btCollisionWorld::RayResultCallback& callback) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (const LevelCover* cover = Of(*shape)) {
        cover->RayTest(object, from, to, callback);
        return;
    }
    if (const MeshFootprint* footprint = MeshFootprint::Of(*shape)) {
        // In the mesh's space, as the collision world puts the ray there.
        const btTransform worldToObject = object.getWorldTransform().inverse();
        if (!footprint->MayMeet(worldToObject * from, worldToObject * to)) {
            return;
        }
    }
    // A ray has position but no orientation, so both poses carry the identity rotation.
    const btTransform fromPose(btQuaternion::getIdentity(), from);
    const btTransform toPose(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingle(fromPose, toPose, const_cast<btCollisionObject*>(&object),
                                    const_cast<btCollisionShape*>(shape), object.getWorldTransform(),
                                    callback);
}

// Nothing reaches the callback until the candidates are complete and sorted, so the fallback to
// Bullet's own test can start from scratch without reporting a hit twice.
void LevelCover::RayTest(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                         btCollisionWorld::RayResultCallback& callback) const {
    // The ray in the mesh's space, as the collision world puts it there.
    const btTransform worldToObject = object.getWorldTransform().inverse();
    const btVector3 start = worldToObject * from;
    const btVector3 end = worldToObject * to;
    // A triangle takes a ray only when its ends lie strictly on both sides of its plane.
    if ((start.y() >= _height && end.y() >= _height) || (start.y() <= _height && end.y() <= _height)) {
        return;
    }
    const float lowX = std::min(start.x(), end.x());
    const float highX = std::max(start.x(), end.x());
    const float lowZ = std::min(start.z(), end.z());
    const float highZ = std::max(start.z(), end.z());
    if (highX < _minX - _bucketSize || lowX > _maxX + _bucketSize || highZ < _minZ - _bucketSize ||
        lowZ > _maxZ + _bucketSize) {
        return;
    }
    // Positions outside the grid fall into the border buckets: with size 4, a lower edge of 0 and
    // 3 buckets, -0.5 gives bucket 0 and 13 gives bucket 2.
    auto bucketOf = [&](float v, float low, int count) {
        return std::clamp(static_cast<int>(std::floor((v - low) / _bucketSize)), 0, count - 1);
    };
    const int i0 = bucketOf(lowX - _slack, _minX, _bucketsX);
    const int i1 = bucketOf(highX + _slack, _minX, _bucketsX);
    const int j0 = bucketOf(lowZ - _slack, _minZ, _bucketsZ);
    const int j1 = bucketOf(highZ + _slack, _minZ, _bucketsZ);
    // Where the ray crosses the plane, near enough: a triangle that holds no point within the slack of it
    // cannot take the ray.
    const float along = (start.y() - _height) / (start.y() - end.y());
    const float crossX = start.x() + (end.x() - start.x()) * along;
    const float crossZ = start.z() + (end.z() - start.z()) * along;
    auto mayHold = [&](const Candidate& c) {
        for (size_t k = 0; k < 9; k += 3) {
            // With a slack of 0.01, a crossing point 0.005 outside a side is kept and one 0.02
            // outside is dropped.
            if (c.Sides[k] * crossX + c.Sides[k + 1] * crossZ + c.Sides[k + 2] < -_slack) {
                return false;
            }
        }
        return true;
    };
    std::array<int, CANDIDATE_CAPACITY> found;
    int count = 0;
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
            const size_t bucket =
                static_cast<size_t>(j) * static_cast<size_t>(_bucketsX) + static_cast<size_t>(i);
            for (int e = _offsets[bucket]; e < _offsets[bucket + 1]; ++e) {
                const Candidate& c = _entries[static_cast<size_t>(e)];
                if (highX < c.MinX || lowX > c.MaxX || highZ < c.MinZ || lowZ > c.MaxZ || !mayHold(c)) {
                    continue;
                }
                // Repeats count too: a triangle met in two buckets takes two places until they are
                // merged below.
                if (count == CANDIDATE_CAPACITY) {
                    // A long ray over many triangles: the tree's own walk.
                    btCollisionWorld::rayTestSingle(
                        btTransform(btQuaternion::getIdentity(), from),
                        btTransform(btQuaternion::getIdentity(), to), const_cast<btCollisionObject*>(&object),
                        object.getCollisionShape(), object.getWorldTransform(), callback);
                    return;
                }
                found[static_cast<size_t>(count++)] = c.Node;
            }
        }
    }
    if (count == 0) {
        return;
    }
    // In tree order, once each (a triangle may lie in two buckets): few enough for an insertion sort.
    for (int k = 1; k < count; ++k) {
        const int node = found[static_cast<size_t>(k)];
        int at = k;
        for (; at > 0 && found[static_cast<size_t>(at - 1)] > node; --at) {
            found[static_cast<size_t>(at)] = found[static_cast<size_t>(at - 1)];
        }
        found[static_cast<size_t>(at)] = node;
    }
    // Unique drops only neighbouring repeats, so it needs the sort: 9, 4, 9 becomes 4, 9, 9 and
    // then 4, 9.
    count = static_cast<int>(std::unique(found.begin(), found.begin() + count) - found.begin());

    // The tree's tests of a leaf against the ray, as its ray walk makes them: the ray's quantized bounds,
    // then the ray against the leaf's bounds. A leaf that passes has every node above it pass too.
    btVector3 direction = end - start;
    direction.safeNormalize();
    // The ray's length, as the direction has unit length here. It must be taken before the loop
    // below turns the direction into reciprocals.
    const btScalar lambdaMax = direction.dot(end - start);
    for (int axis = 0; axis < 3; ++axis) {
        direction[axis] =
            direction[axis] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[axis];
    }
    // Tells the box test, for each axis, which of the two bounds the ray reaches first.
    const unsigned int sign[3] = {direction[0] < 0.0, direction[1] < 0.0, direction[2] < 0.0};
    btVector3 rayLow = start;
    btVector3 rayHigh = start;
    rayLow.setMin(end);
    rayHigh.setMax(end);
    unsigned short quantizedLow[3];
    unsigned short quantizedHigh[3];
    // The last argument picks the rounding, down for the low corner and up for the high one, so
    // the quantized box never shrinks below the ray's own.
    _tree->quantizeWithClamp(quantizedLow, rayLow, 0);
    _tree->quantizeWithClamp(quantizedHigh, rayHigh, 1);

    TriangleRayReport report(start, end, callback, object);
    // Carries over hits already found on other objects, so that triangles beyond them are not
    // reported.
    report.m_hitFraction = callback.m_closestHitFraction;
    for (int k = 0; k < count; ++k) {
        const btQuantizedBvhNode& node = _nodes[found[static_cast<size_t>(k)]];
        // An integer comparison that drops most misses cheaply before the ray is tested against
        // the leaf's real bounds.
        if (!testQuantizedAabbAgainstQuantizedAabb(quantizedLow, quantizedHigh, node.m_quantizedAabbMin,
                                                   node.m_quantizedAabbMax)) {
            continue;
        }
        const btVector3* leafBounds = _leafBounds[static_cast<size_t>(found[static_cast<size_t>(k)])].data();
        btScalar param = 1.0f;
        if (!btRayAabb2(start, direction, sign, leafBounds, param, 0.0f, lambdaMax)) {
            continue;
        }
        const int triangle = node.getTriangleIndex();
        btVector3 corners[3];
        // Each corner keeps its own place although the loop runs backwards, so the triangle's
        // winding is unchanged.
        for (int v = 2; v >= 0; --v) {
            const size_t at =
                static_cast<size_t>(_indices[static_cast<size_t>(triangle) * 3 + static_cast<size_t>(v)]) * 3;
            corners[v] = btVector3(_vertices[at], _vertices[at + 1], _vertices[at + 2]);
        }
        report.processTriangle(corners, node.getPartId(), triangle);
    }
}

}  // namespace engine
