#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneSystem.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;
class btGhostPairCallback;
class btHashedOverlappingPairCache;
struct btOverlapFilterCallback;

namespace engine {

class Collider;
class NearbyObjects;
class Rigidbody;
class Scene;
class WheelCollider;

// The scene's Bullet world (gravity -9.81 on y), stepped once per fixed step by the engine. A step:
// mirrors transforms that game code wrote into the bodies, runs the wheels (inputs, rays, suspension and
// tyre impulses), runs one Bullet step of
// `dt`, writes body poses back into the transforms, then compares the contact manifolds with those of the
// previous step and calls, for every new touching pair, OnCollisionEnter (both sides) or OnTriggerEnter
// (trigger and entering collider) on the components of each side's body object (or collider object when
// static), then the trigger's listeners. Bullet's own callbacks only record; hooks run after the step,
// on the main thread, and may change the world (a change reaches the world at once).
//
// Queries see enabled, non-trigger colliders on the layers of `layerMask`; the default mask skips
// "Ignore Raycast". They write into the caller's buffer and do not allocate. Transforms written by game
// code reach the queries at the next step (or SyncTransforms).
class PhysicsWorld : public SceneSystem {
  public:
    static constexpr float GRAVITY = -9.81f;
    // Rays longer than this are cut here.
    static constexpr float MAX_RAY_DISTANCE = 100000.0f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of `scene`, made on first use.
    static PhysicsWorld& Of(Scene& scene);

    void OnFixedStep(float dt) override;
    // Mirrors transforms written by game code into the world now.
    void SyncTransforms();

    // Whether a ray from `origin` along `direction` (any length but zero) hits within `maxDistance`.
    [[nodiscard]] bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                               uint32_t layerMask = Layers::DEFAULT_QUERY_LAYERS);
    // The same, filling `hit` with the closest hit.
    [[nodiscard]] bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                               float maxDistance, uint32_t layerMask = Layers::DEFAULT_QUERY_LAYERS);
    [[nodiscard]] bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance,
                               uint32_t layerMask = Layers::DEFAULT_QUERY_LAYERS) {
        return Raycast(ray.Origin, ray.Direction, hit, maxDistance, layerMask);
    }
    // Whether the ray hits a box collider (not a trigger) on `layerMask` within `maxDistance`: a direct
    // test against the boxes where their transforms are now, without a walk of Bullet's world, for probes
    // that look only for boxes (cars ahead); meshes, spheres and capsules are not seen. As Raycast, a box
    // that holds the ray's origin does not count.
    [[nodiscard]] bool RaycastBoxes(const Vector3& origin, const Vector3& direction, float maxDistance,
                                    uint32_t layerMask);
    // Two such rays of one direction, length and mask (a car's forward probes), each answered as
    // RaycastBoxes answers it; each box's frame is worked out once for both.
    void RaycastBoxesPair(const Vector3& originA, const Vector3& originB, const Vector3& direction,
                          float maxDistance, bool& isHitA, bool& isHitB, uint32_t layerMask);
    // Two rays of one length and mask cast together (a car's side probes): one walk of Bullet's broadphase
    // over the box that holds both, then each ray against the objects found. The answers are those of two
    // Raycast calls: the objects found include every one either ray could meet. A caller that casts its
    // pair every step about a box that moves little gives its own `nearby`, which finds the same objects
    // with a walk only now and then.
    void RaycastPair(const Vector3& originA, const Vector3& directionA, const Vector3& originB,
                     const Vector3& directionB, float maxDistance, bool& isHitA, bool& isHitB,
                     uint32_t layerMask = Layers::DEFAULT_QUERY_LAYERS, NearbyObjects* nearby = nullptr);
    // Colliders penetrating the sphere, each once, into `results`; returns how many (at most its size).
    int OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results,
                      uint32_t layerMask = Layers::DEFAULT_QUERY_LAYERS);
    // Colliders penetrating the box (centre, half extents, rotation), as OverlapSphere. A caller that asks
    // every frame about a box that moves little gives its own `nearby`, as for RaycastPair.
    int OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                   std::span<Collider*> results, uint32_t layerMask = Layers::DEFAULT_QUERY_LAYERS,
                   NearbyObjects* nearby = nullptr);

    Vector3 Gravity() const;
    void SetGravity(const Vector3& gravity);
    uint64_t StepCount() const { return _stepCount; }
    size_t BodyCount() const { return _bodies.size(); }

    // Internal: what a Bullet object's user pointer is, in its user index.
    static constexpr int KIND_COLLIDER = 1;
    static constexpr int KIND_BODY = 2;
    // Internal: the collider of a Bullet object (child `childIndex` of a compound), or nullptr.
    static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
    [[nodiscard]] static bool IsTriggerObject(const btCollisionObject* object);
    btDiscreteDynamicsWorld& BulletWorld() { return *_world; }
    // Internal: changes with every change to what is in the world, or to where something that does not
    // move by itself stands (an object added, removed or refiltered, a static collider or a body moved by
    // its transform), never to a value another world has had; what was found among the standing objects
    // holds while it is unchanged.
    const uint64_t& LayoutVersion() const { return _layoutVersion; }

  private:
    friend class Collider;
    friend class Rigidbody;
    friend class WheelCollider;

    // Two touching colliders, A < B, with one contact point and the normal pointing from B towards A.
    struct ContactPair {
        Collider* A = nullptr;
        Collider* B = nullptr;
        bool IsTrigger = false;
        Vector3 Point{};
        Vector3 NormalToA{};
        [[nodiscard]] bool SameColliders(const ContactPair& o) const { return A == o.A && B == o.B; }
        // By the colliders' serials (A's the lower), never by address.
        bool operator<(const ContactPair& o) const;
    };
    struct PendingEvent {
        Collider* Self = nullptr;
        Collider* Other = nullptr;
        bool IsTrigger = false;
        Vector3 Point{};
        Vector3 Normal{};
    };

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void RefreshCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddBodyToBullet(Rigidbody& body);
    void RemoveBodyFromBullet(Rigidbody& body);
    void AddWheel(WheelCollider& wheel);
    void RemoveWheel(WheelCollider& wheel);
    void MarkDirty(Rigidbody& body);
    void FlushDirtyBodies();
    void Forget(Collider& collider);
    void MirrorTransformsIn();
    void UpdateVehicles(float dt);
    // Which bodies this step sweeps for continuous collision.
    void ChooseSweeps(float dt);
    void MirrorBodiesOut(float dt);
    void CollectContacts();
    void DeliverEvents();
    void RecordPair(Collider* a, Collider* b, const Vector3& point, const Vector3& normalToA);

    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btHashedOverlappingPairCache> _pairCache;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<btGhostPairCallback> _ghostPairCallback;
    std::unique_ptr<btOverlapFilterCallback> _filterCallback;

    std::vector<Rigidbody*> _bodies;
    std::vector<Collider*> _standalone;       // static colliders and triggers in the world
    std::vector<Collider*> _standaloneBoxes;  // those of them that are boxes and not triggers
    bool _hasDirtyBodies = false;

    std::vector<ContactPair> _current;
    std::vector<ContactPair> _previous;
    std::vector<PendingEvent> _events;
    bool _isDelivering = false;
    uint64_t _stepCount = 0;
    uint64_t _layoutVersion = 0;
    // The objects a RaycastPair found (or an OverlapBox through a NearbyObjects); with more than this it
    // casts the two rays the ordinary way.
    static constexpr size_t PAIR_CANDIDATE_CAPACITY = 32;
    std::array<const btCollisionObject*, PAIR_CANDIDATE_CAPACITY> _pairCandidates{};
};

}  // namespace engine
