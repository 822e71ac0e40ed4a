#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btVector3;

namespace engine {

class FilteredRayCallback;

// The objects near a box that pass a ray filter, as a walk of the broadphase finds them (each one whose
// broadphase bounds meet the box), for a caller that asks again and again around a box that moves little
// from one step to the next (a car's wheel rays, its side probes).
//
// The standing objects (static colliders) are found by one walk of a wider box and kept: while later boxes
// stay within it and the world's layout is unchanged, they are the kept ones whose bounds meet the box. The
// bodies that move by themselves and pass the filter are listed once a layout and tested against each box.
// Allocation-free, and free of Bullet's headers for the game code that owns one.
class NearbyObjects {
  public:
    static constexpr size_t STANDING_CAPACITY = 16;
    static constexpr size_t MOVING_CAPACITY = 64;
    // How far the walked box reaches beyond the asked one on every side, in metres: on a crowded track one
    // ask in 15 walks the broadphase (one in 5 with 2 m), and the frame runs 1 to 2 % fewer instructions;
    // a wider box keeps more pieces to test each time.
    static constexpr float REACH = 6.0f;

    // Appends to `found`, from `count` on, the objects through `filter` whose broadphase bounds meet
    // `low`..`high`, standing ones first. Returns false, with `count` as it was, when they do not fit or
    // more are near than this keeps: the caller walks the broadphase then. `layoutVersion` is the world's
    // (PhysicsWorld::LayoutVersion).
    bool Find(btDiscreteDynamicsWorld& world, uint64_t layoutVersion, const FilteredRayCallback& filter,
              const btVector3& low, const btVector3& high, std::span<const btCollisionObject*> found,
              size_t& count);

  private:
    [[nodiscard]] bool IsKeptFor(uint64_t layoutVersion, const FilteredRayCallback& filter,
                                 const btVector3& low, const btVector3& high) const;
    void Keep(btDiscreteDynamicsWorld& world, uint64_t layoutVersion, const FilteredRayCallback& filter,
              const btVector3& low, const btVector3& high);

    std::array<const btCollisionObject*, STANDING_CAPACITY> _standing{};
    size_t _standingCount = 0;
    std::array<const btCollisionObject*, MOVING_CAPACITY> _moving{};
    size_t _movingCount = 0;
    // The walked box.
    std::array<float, 3> _low{};
    std::array<float, 3> _high{};
    // What the keep was made for: a layout and a filter.
    uint64_t _version = UINT64_MAX;
    uint32_t _mask = 0;
    const btCollisionObject* _ignored = nullptr;
    bool _isKept = false;
};

}  // namespace engine
