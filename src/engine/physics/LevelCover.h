#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <array>
#include <memory>
#include <span>
#include <vector>

class btBvhTriangleMeshShape;
class btCollisionShape;
class btCollisionObject;
class btQuantizedBvh;
struct btQuantizedBvhNode;

namespace engine {

// A triangle mesh that is one level rectangle covered exactly once (a ground grid). A ray meets it only
// where it crosses the plane, so instead of walking the mesh's whole tree a ray looks up the few triangles
// around that spot in a grid of buckets and puts them, in the tree's order, through the tree's own tests
// and the mesh's own triangle test: the hit is the one a walk of the tree gives, bit for bit.
class LevelCover {
  public:
    // Marks a shape whose user pointer is its cover.
    static constexpr int SHAPE_TAG = 0x4c56'4c43;
    // Triangles one ray may look at before it walks the tree instead.
    static constexpr int CANDIDATE_CAPACITY = 64;

    // The cover of `shape`, a mesh of `vertices` (xyz triples, as the shape reads them) and `indices`
    // (three a triangle), if it is one: every vertex at one height, every triangle facing the same way,
    // every edge either shared with one neighbour running the other way or on the rectangle's border, the
    // triangles' area the rectangle's, and a quantized tree.
    static std::unique_ptr<LevelCover> Build(btBvhTriangleMeshShape& shape, std::span<const float> vertices,
                                             std::span<const int> indices);
    // The cover `shape` carries, or null.
    static const LevelCover* Of(const btCollisionShape& shape);

    // The ray from `from` to `to` (world space) against `object`, whose shape this cover is, reported to
    // `callback` exactly as `btCollisionWorld::rayTestSingle` reports it.
    void RayTest(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                 btCollisionWorld::RayResultCallback& callback) const;
    // The ray against one object as `btCollisionWorld::rayTestSingle` tests it: through the object's cover
    // when its shape has one, and not at all when the shape's footprint shows the ray clear of it.
    static void RayTestObject(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                              btCollisionWorld::RayResultCallback& callback);

    float Height() const { return _height; }

    // How far from a triangle a hit of Bullet's ray test on it may lie, with room for the rounding of the
    // coordinates: the test takes points a little outside the triangle (a ten-thousandth of its size).
    // `largest` is the largest extent of a triangle of the mesh, `reach` the largest coordinate.
    static float TriangleTestSlack(float largest, float reach) {
        return 1e-3f * largest + 1e-5f * reach + 1e-5f;
    }

  private:
    struct Candidate {
        // The triangle's bounds from above, widened by what the triangle test tolerates.
        float MinX;
        float MaxX;
        float MinZ;
        float MaxZ;
        // Its leaf in the tree's node array: the order a walk of the tree meets it.
        int Node;
        // Its three sides seen from above, as lines a x + b z + c = 0 with (a, b) a unit normal pointing
        // in: a point's signed distance from each.
        std::array<float, 9> Sides;
    };

    LevelCover(std::span<const float> vertices, std::span<const int> indices)
        : _vertices(vertices), _indices(indices) {}
    [[nodiscard]] bool IsLevelRectangle();
    [[nodiscard]] bool Index(btBvhTriangleMeshShape& shape);
    std::array<float, 9> Sides(size_t triangle) const;

    const btQuantizedBvh* _tree = nullptr;
    const btQuantizedBvhNode* _nodes = nullptr;
    std::span<const float> _vertices;
    std::span<const int> _indices;
    float _height = 0.0f;
    float _minX = 0.0f;
    float _maxX = 0.0f;
    float _minZ = 0.0f;
    float _maxZ = 0.0f;
    float _bucketSize = 1.0f;
    // How far outside a triangle's bounds a hit on it may lie.
    float _slack = 0.0f;
    int _bucketsX = 1;
    int _bucketsZ = 1;
    // Bucket b's candidates are _entries[_offsets[b] .. _offsets[b + 1]), by tree order.
    std::vector<int> _offsets;
    std::vector<Candidate> _entries;
    // Each leaf's bounds as the tree's walk reads them back from their quantized form.
    std::vector<std::array<btVector3, 2>> _leafBounds;
};

}  // namespace engine
