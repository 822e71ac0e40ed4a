#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

class btCollisionShape;
class btVector3;

namespace engine {

// A small triangle mesh's triangles seen from above: their shadows on the level plane. A ray whose shadow
// keeps clear of every triangle's shadow cannot meet the mesh, and is spared the walk of its tree: a car's
// wheel rays pass within the bounds of the barrier pieces that bend round the road, nearly never touching
// one. Every other ray is left to Bullet's own test, so every hit is still Bullet's.
class MeshFootprint {
  public:
    // Marks a shape whose user pointer is its footprint.
    static constexpr int SHAPE_TAG = 0x4d46'5054;
    // Meshes with more triangles are left to their trees.
    static constexpr size_t MAX_TRIANGLES = 128;

    // The footprint of a mesh of `vertices` (xyz triples, as its shape reads them) and `indices` (three a
    // triangle), if it is small enough to be worth one.
    static std::unique_ptr<MeshFootprint> Build(std::span<const float> vertices,
                                                std::span<const int> indices);
    // The footprint `shape` carries, or null.
    static const MeshFootprint* Of(const btCollisionShape& shape);

    // Whether the segment from `from` to `to` (in the mesh's space) may meet one of its triangles.
    [[nodiscard]] bool MayMeet(const btVector3& from, const btVector3& to) const;

  private:
    struct Shadow {
        // Its bounds, widened by what a triangle test tolerates.
        float MinX;
        float MaxX;
        float MinZ;
        float MaxZ;
        // Each side's unit normal (x, z) and the span of the shadow's corners along it, widened likewise;
        // a side too short to have a direction has a zero normal.
        std::array<float, 12> Sides;
    };

    // The bounds of a run of consecutive shadows (a box's twelve triangles come together), tested first.
    struct Group {
        float MinX;
        float MaxX;
        float MinZ;
        float MaxZ;
        size_t First;
        size_t End;
    };
    static constexpr size_t GROUP_SIZE = 12;

    MeshFootprint() = default;

    std::vector<Shadow> _shadows;
    std::vector<Group> _groups;
};

}  // namespace engine
