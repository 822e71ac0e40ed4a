#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxHullShape.h"
#include "engine/physics/BoxOnMeshAlgorithm.h"
#include "engine/physics/BoxPairAlgorithm.h"
#include "engine/physics/BroadphaseGatherer.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FilteredRayCallback.h"
#include "engine/physics/GroundRaycaster.h"
#include "engine/physics/LevelCover.h"
#include "engine/physics/NearbyObjects.h"
#include "engine/physics/OrientedBox.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

using bullet::FromBt;
using bullet::ToBt;

constexpr int CONTACT_CAPACITY = 4096;
constexpr int EVENT_CAPACITY = 1024;
constexpr int PAIR_CAPACITY = 4096;
constexpr int TRIGGER_OVERLAP_CAPACITY = 128;
constexpr int BROADPHASE_STACK_CAPACITY = 4096;
// 32 boxes that all touch: 496 manifolds in one island.
constexpr int ISLAND_BOX_STAND_INS = 32;
// The solver's per-island pools: bodies, contact points and their friction rows in one island.
constexpr int SOLVER_BODY_CAPACITY = 256;
constexpr int SOLVER_CONTACT_CAPACITY = 1024;
// Up to two friction directions for each contact point: 1024 points need 2048 rows.
constexpr int SOLVER_FRICTION_CAPACITY = 2 * SOLVER_CONTACT_CAPACITY;
constexpr int ALL_FILTER = static_cast<int>(Layers::ALL_LAYERS);
// Bullet damps a wheel's rotation by this factor after every step; undone when reading the rpm.
constexpr float WHEEL_ROTATION_DAMPING = 0.99f;
constexpr float RADIANS_PER_STEP_TO_RPM = 60.0f / (2.0f * std::numbers::pi_v<float>);

// Sum of the versions up the parent chain: changes whenever any transform of the chain is written.
uint32_t ChainVersion(const Transform& transform) {
    // Unsigned, so a long run wraps around instead of overflowing. The result is compared for
    // equality, not for order.
    uint32_t sum = 0;
    for (const GameObject* o = &transform.Owner(); o != nullptr; o = o->Parent()) {
        sum += o->GetTransform().Version();
    }
    return sum;
}

// The centre is scaled and rotated before it is added, but the pose itself holds no scale; that
// went into the shape. Unrotated at (5, 0, 0) with scale (1, 2, 1), a centre of (0, 1, 0) lands at
// (5, 2, 0).
btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.GetGameObject().GetTransform();
    const Quaternion rotation = t.Rotation();
    return ToBt(t.Position() + rotation * Vector3::Scale(c.Center(), t.LossyScale()), rotation);
}

// Bullet places a body by its centre of mass, not by the object's origin. The offset is rotated
// but not scaled, and MirrorBodiesOut subtracts the same offset on the way back, so the two must
// change together.
btTransform CenterOfMassPose(const Rigidbody& body) {
    const Transform& t = body.GetGameObject().GetTransform();
    const Quaternion rotation = t.Rotation();
    return ToBt(t.Position() + rotation * body.CenterOfMass(), rotation);
}

// Bullet's default configuration, with the dispatcher's pool holding BoxOnMeshAlgorithm and
// BoxPairAlgorithm too.
btDefaultCollisionConstructionInfo CollisionConfiguration() {
    btDefaultCollisionConstructionInfo info;
    info.m_customCollisionAlgorithmMaxElementSize =
        static_cast<int>(std::max(sizeof(BoxOnMeshAlgorithm), sizeof(BoxPairAlgorithm)));
    return info;
}

// The dispatcher and ghost objects with their arrays made at their full working size up front, so that a
// new contact or a car entering a trigger in a steady-state step does not grow them. Box hulls against
// meshes go to BoxOnMeshAlgorithm, which skips the triangles clear of the box, and box hulls against each
// other to BoxPairAlgorithm, which skips the distance test of boxes clearly apart.
class PresizedDispatcher : public btCollisionDispatcher {
  public:
    explicit PresizedDispatcher(btCollisionConfiguration* configuration)
        : btCollisionDispatcher(configuration) {
        m_manifoldsPtr.reserve(CONTACT_CAPACITY);
        registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, &_boxOnMesh);
        registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE,
                                    &_meshUnderBox);
        registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE, &_boxPair);
    }

  private:
    BoxOnMeshAlgorithm::CreateFunc _boxOnMesh{false};
    BoxOnMeshAlgorithm::CreateFunc _meshUnderBox{true};
    btGjkEpaPenetrationDepthSolver _penetration;
    BoxPairAlgorithm::CreateFunc _boxPair{&_penetration};
};

// The solver grows its pools to the largest island seen so far, one new high at a time: cars bunching
// up in a race would otherwise allocate in the step now and then, long after warm-up.
class PresizedSolver : public btSequentialImpulseConstraintSolver {
  public:
    PresizedSolver() {
        m_tmpSolverBodyPool.reserve(SOLVER_BODY_CAPACITY);
        m_tmpSolverContactConstraintPool.reserve(SOLVER_CONTACT_CAPACITY);
        m_orderTmpConstraintPool.reserve(SOLVER_CONTACT_CAPACITY);
        m_tmpSolverContactFrictionConstraintPool.reserve(SOLVER_FRICTION_CAPACITY);
        m_orderFrictionConstraintPool.reserve(SOLVER_FRICTION_CAPACITY);
    }
};

// Bullet empties its list of predictive (continuous collision) contacts with clear(), which frees it, so
// every step with a fast body near another allocated it anew. This keeps the list's memory instead.
class PresizedDynamicsWorld : public btDiscreteDynamicsWorld {
  public:
    PresizedDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                          btConstraintSolver* solver, btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
        m_predictiveManifolds.reserve(SOLVER_CONTACT_CAPACITY);
    }

    // Bullet refreshes every object's bounds at every step, static ones included, and the broadphase then
    // keeps them among the moving ones. A static collider's bounds change only when its transform does, and
    // MirrorTransformsIn refreshes them then: the step refreshes only what moves.
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* object = m_collisionObjects[i];
            if (!object->isStaticObject() && object->isActive()) {
                updateSingleAabb(object);
            }
        }
    }

  protected:
    void createPredictiveContacts(btScalar timeStep) override {
        // The manifolds belong to the dispatcher, so they are handed back before the list forgets
        // them.
        for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
            m_dispatcher1->releaseManifold(m_predictiveManifolds[i]);
        }
        m_predictiveManifolds.resizeNoInitialize(0);
        // An empty array has no first element to point at.
        if (m_nonStaticRigidBodies.size() > 0) {
            createPredictiveContactsInternal(&m_nonStaticRigidBodies[0], m_nonStaticRigidBodies.size(),
                                             timeStep);
        }
    }
};

class TriggerGhost : public btGhostObject {
  public:
    TriggerGhost() { m_overlappingObjects.reserve(TRIGGER_OVERLAP_CAPACITY); }
};

// Grows the pair cache's arrays and hash tables to `pairs` once, by adding and removing stand-in pairs.
void PresizePairCache(btHashedOverlappingPairCache& cache, btDispatcher& dispatcher, int pairs) {
    // One proxy is paired with each of the others, so 4096 pairs take 4097 proxies. The ids must
    // differ, because the cache finds a pair by its two ids.
    std::vector<btBroadphaseProxy> proxies(static_cast<size_t>(pairs) + 1);
    for (size_t i = 0; i < proxies.size(); ++i) {
        proxies[i].m_uniqueId = static_cast<int>(i) + 1;
        proxies[i].m_collisionFilterGroup = ALL_FILTER;
        proxies[i].m_collisionFilterMask = ALL_FILTER;
    }
    // The pairs are all added before the first is removed; removing each at once would never hold
    // more than one, and the cache would not grow.
    for (size_t i = 1; i < proxies.size(); ++i) {
        cache.addOverlappingPair(&proxies[0], &proxies[i]);
    }
    for (size_t i = 1; i < proxies.size(); ++i) {
        cache.removeOverlappingPair(&proxies[0], &proxies[i], &dispatcher);
    }
}

// The broadphase walks its two trees (moving objects, and those that have stood still: the static
// geometry) with stacks that it doubles at every new depth; made deep enough up front.
void PresizeBroadphaseStacks(btDbvtBroadphase& broadphase) {
    for (btDbvt& tree : broadphase.m_sets) {
        tree.m_stkStack.reserve(BROADPHASE_STACK_CAPACITY);
    }
    for (int i = 0; i < broadphase.m_rayTestStacks.size(); ++i) {
        broadphase.m_rayTestStacks[i].reserve(BROADPHASE_STACK_CAPACITY);
    }
}

// The island manager and the solver's island callback keep lists of an island's bodies and manifolds that
// grow one new high at a time as cars bunch up; they are private to Bullet, so they are grown once here
// by a step of stand-in boxes piled on one spot far below the scene, every one touching every other.
void PresizeIslands(btDiscreteDynamicsWorld& world, int boxes) {
    btBoxShape shape(btVector3(1, 1, 1));
    btVector3 inertia;
    shape.calculateLocalInertia(1, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < boxes; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(0.01f * static_cast<float>(i), -100000, 0));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
    world.stepSimulation(0.02f, 0);
    for (const auto& body : bodies) {
        world.removeRigidBody(body.get());
    }
}

bool IsDynamic(const btCollisionObject* o) {
    return !o->isStaticOrKinematicObject();
}

// Layer bits decide pairs; two static objects (static colliders, triggers) never pair.
struct LayerFilterCallback : btOverlapFilterCallback {
    // An installed callback replaces Bullet's own group and mask test, so that test is repeated
    // here in both directions. A body added with group 0 and mask 0 fails it against everything.
    // Bullet marks new collision objects static, ghosts included, so a trigger pairs with dynamic
    // bodies but not with walls or other triggers. Kinematic bodies count as not dynamic too.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
            (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
            return false;
        }
        return IsDynamic(static_cast<const btCollisionObject*>(a->m_clientObject)) ||
               IsDynamic(static_cast<const btCollisionObject*>(b->m_clientObject));
    }
};

// Layout versions are drawn from one count for every world in the process, so that what was kept for one
// world never passes for another's.
std::atomic<uint64_t> g_layoutClock{0};

uint64_t NextLayoutVersion() {
    return g_layoutClock.fetch_add(1, std::memory_order_relaxed) + 1;
}

enum class BoxOverlap { Apart, Penetrating, Unsure };

// How `object`, if its shape is a box hull, lies against the box `query` at `pose`, where the separating
// axes tell it beyond any mistake of Bullet's tests: clear of it, or with their cores (the shapes without
// their rounding margins) overlapping along every axis, so that they intersect and Bullet's test finds
// them penetrating.
BoxOverlap JudgeBoxes(const btBoxShape& query, const btTransform& pose, const btCollisionObject& object) {
    const btCollisionShape& shape = *object.getCollisionShape();
    OrientedBox hull;
    if (!OrientedBox::OfHull(shape, object.getWorldTransform(), hull)) {
        return BoxOverlap::Unsure;
    }
    const OrientedBox box{pose.getOrigin(), pose.getBasis(), query.getHalfExtentsWithMargin()};
    if (OrientedBox::AreApart(box, hull, OrientedBox::CLEARANCE_SLACK)) {
        return BoxOverlap::Apart;
    }
    OrientedBox hullCore;
    OrientedBox::CoreOfHull(shape, object.getWorldTransform(), hullCore);
    const OrientedBox core{pose.getOrigin(), pose.getBasis(), query.getHalfExtentsWithoutMargin()};
    return OrientedBox::AreApart(core, hullCore, -OrientedBox::CLEARANCE_SLACK) ? BoxOverlap::Unsure
                                                                                : BoxOverlap::Penetrating;
}

// Colliders penetrating a query shape, each once, into the caller's buffer.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(std::span<Collider*> results, uint32_t layerMask, const btCollisionObject& query)
        : Results(results), LayerMask(layerMask), Query(query) {
        m_collisionFilterGroup = ALL_FILTER;
        m_collisionFilterMask = static_cast<int>(layerMask);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (PhysicsWorld::IsTriggerObject(object) || !ContactResultCallback::needsCollision(proxy)) {
            return false;
        }
        // Only penetration counts, so a box the query box clears, or one it surely penetrates, needs no test
        // of Bullet's (the dearest of them, the depth of a deep overlap, would only say what is known).
        if (QueryBox == nullptr) {
            return true;
        }
        switch (JudgeBoxes(*QueryBox, Query.getWorldTransform(), *object)) {
            case BoxOverlap::Apart:
                return false;
            case BoxOverlap::Penetrating:
                Take(*object, -1);
                return false;
            case BoxOverlap::Unsure:
                break;
        }
        return true;
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int /*partA*/,
                             int indexA, const btCollisionObjectWrapper* b, int /*partB*/,
                             int indexB) override {
        Take(point.getDistance(), *a, indexA, *b, indexB);
        return 0;
    }

    // A point `distance` apart between part `indexA` of `a` and part `indexB` of `b`, one of them the query.
    void Take(btScalar distance, const btCollisionObjectWrapper& a, int indexA,
              const btCollisionObjectWrapper& b, int indexB) const {
        if (distance >= 0.0f) {
            return;
        }
        const bool queryIsA = a.getCollisionObject() == &Query;
        Take(*(queryIsA ? b : a).getCollisionObject(), queryIsA ? indexB : indexA);
    }

    // Part `index` of `object` penetrates the query.
    void Take(const btCollisionObject& object, int index) const {
        Collider* c = PhysicsWorld::ColliderOf(&object, index);
        if (c == nullptr || (Layers::MaskOf(c->Layer()) & LayerMask) == 0) {
            return;
        }
        for (int i = 0; i < Count; ++i) {
            if (Results[static_cast<size_t>(i)] == c) {
                return;
            }
        }
        if (static_cast<size_t>(Count) < Results.size()) {
            Results[static_cast<size_t>(Count++)] = c;
        }
    }

    std::span<Collider*> Results;
    uint32_t LayerMask;
    const btCollisionObject& Query;
    // The query's shape when it is a box.
    const btBoxShape* QueryBox = nullptr;
    // Taken from the filter too, which Bullet's interface has const.
    mutable int Count = 0;
};

// What Bullet's contact test hands its callback of one pair: each point, with each side's part index
// travelling with that side.
class OverlapPairResult : public btManifoldResult {
  public:
    OverlapPairResult(const btCollisionObjectWrapper* query, const btCollisionObjectWrapper* other,
                      OverlapCallback& callback)
        : btManifoldResult(query, other), _callback(callback) {}

    void addContactPoint(const btVector3& /*normalOnB*/, const btVector3& /*pointOnB*/,
                         btScalar depth) override {
        _callback.Take(depth, *m_body0Wrap, m_index0, *m_body1Wrap, m_index1);
    }

  private:
    OverlapCallback& _callback;
};

// Bullet's contact test of `query` (an object outside the world), with the objects `nearby` finds in its
// bounds in place of those of a walk of the broadphase: the same objects, each through the callback's
// filter and then the contact test's own algorithm. False, having tested nothing, when `nearby` cannot
// give them.
bool ContactTestNearby(btDiscreteDynamicsWorld& world, uint64_t layoutVersion, btCollisionObject& query,
                       OverlapCallback& callback, NearbyObjects& nearby,
                       std::span<const btCollisionObject*> candidates) {
    btVector3 low;
    btVector3 high;
    query.getCollisionShape()->getAabb(query.getWorldTransform(), low, high);
    const FilteredRayCallback filter(btVector3(0, 0, 0), btVector3(0, 0, 0), callback.LayerMask);
    size_t count = 0;
    if (!nearby.Find(world, layoutVersion, filter, low, high, candidates, count)) {
        return false;
    }
    btDispatcher& dispatcher = *world.getDispatcher();
    const btCollisionObjectWrapper queryWrap(nullptr, query.getCollisionShape(), &query,
                                             query.getWorldTransform(), -1, -1);
    for (size_t i = 0; i < count; ++i) {
        auto* object = const_cast<btCollisionObject*>(candidates[i]);
        if (!callback.needsCollision(object->getBroadphaseHandle())) {
            continue;
        }
        const btCollisionObjectWrapper otherWrap(nullptr, object->getCollisionShape(), object,
                                                 object->getWorldTransform(), -1, -1);
        btCollisionAlgorithm* algorithm =
            dispatcher.findAlgorithm(&queryWrap, &otherWrap, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
        if (algorithm == nullptr) {
            continue;
        }
        OverlapPairResult result(&queryWrap, &otherWrap, callback);
        result.m_closestPointDistanceThreshold = callback.m_closestDistanceThreshold;
        algorithm->processCollision(&queryWrap, &otherWrap, world.getDispatchInfo(), &result);
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
    }
    return true;
}

}  // namespace

PhysicsWorld::PhysicsWorld()
    : _configuration(std::make_unique<btDefaultCollisionConfiguration>(CollisionConfiguration())),
      _dispatcher(std::make_unique<PresizedDispatcher>(_configuration.get())),
      _pairCache(std::make_unique<btHashedOverlappingPairCache>()),
      _broadphase(std::make_unique<btDbvtBroadphase>(_pairCache.get())),
      _solver(std::make_unique<PresizedSolver>()),
      _world(std::make_unique<PresizedDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                     _configuration.get())),
      _ghostPairCallback(std::make_unique<btGhostPairCallback>()),
      _filterCallback(std::make_unique<LayerFilterCallback>()) {
    _world->setGravity(btVector3(0, GRAVITY, 0));
    _layoutVersion = NextLayoutVersion();
    PresizePairCache(*_pairCache, *_dispatcher, PAIR_CAPACITY);
    PresizeBroadphaseStacks(static_cast<btDbvtBroadphase&>(*_broadphase));
    PresizeIslands(*_world, ISLAND_BOX_STAND_INS);
    _broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(_ghostPairCallback.get());
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_filterCallback.get());
    _current.reserve(CONTACT_CAPACITY);
    _previous.reserve(CONTACT_CAPACITY);
    _events.reserve(EVENT_CAPACITY);
}

// Both loops walk copies, since the remove calls erase from the lists themselves. Bodies go first:
// removing one can turn its colliders into static ones, which join _standalone and are then taken
// out by the second loop.
PhysicsWorld::~PhysicsWorld() {
    // Components normally leave first (the scene tears them down before its systems).
    for (Rigidbody* body : std::vector<Rigidbody*>(_bodies)) {
        RemoveBody(*body);
        body->_world = nullptr;
    }
    for (Collider* c : std::vector<Collider*>(_standalone)) {
        RemoveCollider(*c);
        // Keeps the collider's destructor from calling Forget on a world that is gone.
        c->_world = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    if (auto* world = scene.GetSystem<PhysicsWorld>()) {
        return *world;
    }
    return scene.AddSystem<PhysicsWorld>();
}

// --- registration -------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    if (c._isInWorld) {
        return;
    }
    c._world = this;
    if (!c._isTrigger) {
        Rigidbody* body = c.GetGameObject().GetComponentInParent<Rigidbody>();
        if (body != nullptr && body->_isInWorld) {
            if (c.IsStaticOnly()) {
                Log::Error("Collider on \"{0}\" can only be static; it is ignored under a rigid body",
                           c.GetGameObject().Name());
                return;
            }
            body->Attach(c);
            c._isInWorld = true;
            return;
        }
    }
    std::unique_ptr<btCollisionShape> shape = c.CreateShape(c.GetGameObject().GetTransform().LossyScale());
    if (!shape) {
        return;
    }
    std::unique_ptr<btCollisionObject> object;
    if (c._isTrigger) {
        object = std::make_unique<TriggerGhost>();
        object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    } else {
        object = std::make_unique<btCollisionObject>();
    }
    object->setCollisionShape(shape.get());
    object->setUserPointer(&c);
    object->setUserIndex(KIND_COLLIDER);
    object->setWorldTransform(ColliderPose(c));
    _world->addCollisionObject(object.get(), static_cast<int>(Layers::MaskOf(c.Layer())), ALL_FILTER);
    _layoutVersion = NextLayoutVersion();
    c._shape = std::move(shape);
    c._object = std::move(object);
    c._poseVersion = ChainVersion(c.GetGameObject().GetTransform());
    c._isInWorld = true;
    _standalone.push_back(&c);
    if (c.AsBox() != nullptr && !c._isTrigger) {
        _standaloneBoxes.push_back(&c);
    }
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (!c._isInWorld) {
        return;
    }
    c._isInWorld = false;
    // Forget its contacts: touching again after a re-enable is a new contact.
    std::erase_if(_previous, [&c](const ContactPair& p) { return p.A == &c || p.B == &c; });
    if (c._body != nullptr) {
        c._body->Detach(c);
        return;
    }
    _world->removeCollisionObject(c._object.get());
    _layoutVersion = NextLayoutVersion();
    std::erase(_standalone, &c);
    std::erase(_standaloneBoxes, &c);
    c._object.reset();
    c._shape.reset();
}

void PhysicsWorld::RefreshCollider(Collider& c) {
    if (c._body != nullptr) {
        MarkDirty(*c._body);
        return;
    }
    // Re-adding the object drops its broadphase pairs, so the new filter bits apply at once.
    _world->removeCollisionObject(c._object.get());
    _world->addCollisionObject(c._object.get(), static_cast<int>(Layers::MaskOf(c.Layer())), ALL_FILTER);
    _layoutVersion = NextLayoutVersion();
}

// Last call for a collider that is being destroyed. RemoveCollider cleans _previous; this also
// covers the other places that hold its pointer. Events are blanked instead of erased, because
// DeliverEvents may be walking the list by index and an erase would shift the entries under it.
void PhysicsWorld::Forget(Collider& c) {
    RemoveCollider(c);
    std::erase_if(_current, [&c](const ContactPair& p) { return p.A == &c || p.B == &c; });
    for (PendingEvent& e : _events) {
        if (e.Self == &c || e.Other == &c) {
            e.Self = nullptr;
            e.Other = nullptr;
        }
    }
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (body._isInWorld) {
        return;
    }
    body._world = this;
    // Set before the colliders are claimed, since AddCollider attaches to registered bodies only.
    body._isInWorld = true;
    _bodies.push_back(&body);
    // Claim the colliders and wheels that woke before the body (components earlier on the object).
    std::vector<Collider*> colliders;
    body.GetGameObject().GetComponentsInChildren(colliders);
    for (Collider* c : colliders) {
        // The nearest body up the chain must be this one, so colliders under a nested Rigidbody
        // stay with theirs. Triggers stay on their own.
        if (c->_isInWorld && c->_body == nullptr && !c->_isTrigger &&
            c->GetGameObject().GetComponentInParent<Rigidbody>() == &body) {
            // Leaving and entering again sends the collider down the body route. A static-only one
            // is refused there and ends up out of the world.
            RemoveCollider(*c);
            AddCollider(*c);
        }
    }
    std::vector<WheelCollider*> wheels;
    body.GetGameObject().GetComponentsInChildren(wheels);
    for (WheelCollider* w : wheels) {
        // A wheel enabled before its body found nothing to attach to, so it is picked up now.
        if (w->_body == nullptr && w->IsActiveAndEnabled()) {
            AddWheel(*w);
        }
    }
    // The body has not entered Bullet yet; the next flush builds it and adds it.
    MarkDirty(body);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (!body._isInWorld) {
        return;
    }
    if (body._isInBullet) {
        RemoveBodyFromBullet(body);
    }
    // Has to be cleared before the colliders are added back, or AddCollider would find this body
    // and attach them again.
    body._isInWorld = false;
    body._isDirty = false;
    std::erase(_bodies, &body);
    // Only the component went off (its object stays active): its colliders stay, as static ones.
    const bool keepColliders =
        body.GetGameObject().IsActiveInHierarchy() && !body.GetGameObject().IsDestroyed();
    // Taken out of the body first, so the loop does not depend on a list that no longer applies.
    const std::vector<Collider*> colliders = std::move(body._colliders);
    body._colliders.clear();
    for (Collider* c : colliders) {
        c->_body = nullptr;
        c->_isInWorld = false;
        // A collider that stays and still touches something is reported as a new contact after the
        // change.
        std::erase_if(_previous, [c](const ContactPair& p) { return p.A == c || p.B == c; });
        if (keepColliders && c->IsActiveAndEnabled()) {
            AddCollider(*c);
        }
    }
    for (WheelCollider* w : body._wheels) {
        w->_body = nullptr;
        w->_index = -1;
        w->_isGrounded = false;
    }
    body._wheels.clear();
    body._vehicle.reset();
}

void PhysicsWorld::AddBodyToBullet(Rigidbody& body) {
    btRigidBody& rb = *body._body;
    const btTransform pose = CenterOfMassPose(body);
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    const uint32_t group = body.FilterGroup();
    _world->addRigidBody(&rb, static_cast<int>(group), group != 0 ? ALL_FILTER : 0);
    _layoutVersion = NextLayoutVersion();
    rb.activate(true);
    body._poseVersion = ChainVersion(body.GetGameObject().GetTransform());
    body._isInBullet = true;
}

void PhysicsWorld::RemoveBodyFromBullet(Rigidbody& body) {
    _world->removeRigidBody(body._body.get());
    _layoutVersion = NextLayoutVersion();
    body._isInBullet = false;
}

void PhysicsWorld::AddWheel(WheelCollider& wheel) {
    if (wheel._body != nullptr) {
        return;
    }
    Rigidbody* body = wheel.GetGameObject().GetComponentInParent<Rigidbody>();
    if (body != nullptr && body->_isInWorld) {
        body->Attach(wheel);
    }
}

void PhysicsWorld::RemoveWheel(WheelCollider& wheel) {
    if (wheel._body != nullptr) {
        wheel._body->Detach(wheel);
    }
}

void PhysicsWorld::MarkDirty(Rigidbody& body) {
    body._isDirty = true;
    _hasDirtyBodies = true;
}

// Rebuilds bodies in a batch, so several changes between two steps cost one rebuild. The shared
// flag spares the walk over the bodies when nothing changed. This is also where a new body first
// enters Bullet.
void PhysicsWorld::FlushDirtyBodies() {
    if (!_hasDirtyBodies) {
        return;
    }
    _hasDirtyBodies = false;
    for (Rigidbody* body : _bodies) {
        if (!body->_isDirty) {
            continue;
        }
        body->_isDirty = false;
        // The body is out of Bullet while its data change; adding it back gives it fresh bounds,
        // pairs and filter bits.
        if (body->_isInBullet) {
            RemoveBodyFromBullet(*body);
        }
        body->Rebuild();
        AddBodyToBullet(*body);
    }
}

// --- stepping ------------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    // Dirty bodies come first, because a rebuilt one takes its current pose on the way in and
    // needs no second copy.
    FlushDirtyBodies();
    MirrorTransformsIn();
}

void PhysicsWorld::OnFixedStep(float dt) {
    if (!(dt > 0.0f) || _isDelivering) {
        return;
    }
    SyncTransforms();
    UpdateVehicles(dt);
    ChooseSweeps(dt);
    _world->stepSimulation(dt, 0);
    ++_stepCount;
    MirrorBodiesOut(dt);
    CollectContacts();
    DeliverEvents();
}

void PhysicsWorld::ChooseSweeps(float dt) {
    // A step can carry a box's centre through a sheet only if its motion, in the box's frame, leaves the
    // box's half sizes on some axis (the motion must then exceed the half size along the sheet's normal,
    // for some normal). Weighed with the velocity before the step against half of that, so that what the
    // step's contacts and gravity change cannot take a step that needs its sweep below the mark.
    constexpr float SWEEP_SHARE = 0.5f;
    for (Rigidbody* body : _bodies) {
        if (!body->_isInBullet || body->_sweepThreshold == 0.0f || body->_sweepHalf == Vector3::Zero()) {
            continue;
        }
        btRigidBody& rb = *body->_body;
        const btVector3 motion =
            rb.getWorldTransform().getBasis().transpose() * (rb.getLinearVelocity() * dt);
        const Vector3& half = body->_sweepHalf;
        const bool isWithin = std::fabs(motion.x()) <= SWEEP_SHARE * half.x &&
                              std::fabs(motion.y()) <= SWEEP_SHARE * half.y &&
                              std::fabs(motion.z()) <= SWEEP_SHARE * half.z;
        rb.setCcdMotionThreshold(isWithin ? 0.0f : body->_sweepThreshold);
    }
}

void PhysicsWorld::MirrorTransformsIn() {
    for (Rigidbody* body : _bodies) {
        body->_velocityBeforeStep = FromBt(body->_body->getLinearVelocity());
        const uint32_t version = ChainVersion(body->GetGameObject().GetTransform());
        if (version == body->_poseVersion || !body->_isInBullet) {
            continue;
        }
        btRigidBody& rb = *body->_body;
        const btTransform pose = CenterOfMassPose(*body);
        rb.setWorldTransform(pose);
        rb.setInterpolationWorldTransform(pose);
        rb.activate(true);
        _world->updateSingleAabb(&rb);
        _layoutVersion = NextLayoutVersion();
        body->_poseVersion = version;
    }
    // Static pieces come in runs under one parent (a barrier's pieces): the parent's chain is summed once
    // a run.
    const GameObject* lastParent = nullptr;
    uint32_t lastParentVersion = 0;
    for (Collider* c : _standalone) {
        const GameObject& object = c->GetGameObject();
        const GameObject* parent = object.Parent();
        if (parent != lastParent || parent == nullptr) {
            lastParent = parent;
            lastParentVersion = parent != nullptr ? ChainVersion(parent->GetTransform()) : 0;
        }
        const uint32_t version = object.GetTransform().Version() + lastParentVersion;
        if (version == c->_poseVersion) {
            continue;
        }
        c->_object->setWorldTransform(ColliderPose(*c));
        _world->updateSingleAabb(c->_object.get());
        _layoutVersion = NextLayoutVersion();
        c->_poseVersion = version;
    }
}

void PhysicsWorld::UpdateVehicles(float dt) {
    for (Rigidbody* body : _bodies) {
        btRaycastVehicle* vehicle = body->_vehicle.get();
        if (vehicle == nullptr || !body->_isInBullet) {
            continue;
        }
        for (WheelCollider* w : body->_wheels) {
            const float radius = std::max(w->Radius(), 0.01f);
            vehicle->setSteeringValue(w->_steerAngle * Quaternion::DEG_TO_RAD, w->_index);
            vehicle->applyEngineForce(w->_motorTorque / radius, w->_index);
            // The raycast vehicle takes braking as an impulse per step.
            vehicle->setBrake(std::fabs(w->_brakeTorque) / radius * dt, w->_index);
        }
        // Before the step rather than as a Bullet action after it: the suspension and tyre impulses
        // then meet this step's gravity, and a parked car reads zero velocity after the step.
        body->_raycaster->GatherGround(*vehicle);
        vehicle->updateVehicle(dt);
        body->_raycaster->ForgetGround();
    }
}

void PhysicsWorld::MirrorBodiesOut(float dt) {
    for (Rigidbody* body : _bodies) {
        btRigidBody& rb = *body->_body;
        // A sleeping body has not moved, so its transform is left unwritten and its version stays
        // the same. Its wheels keep their last readings.
        if (!body->_isInBullet || !rb.isActive()) {
            continue;
        }
        Transform& t = body->GetGameObject().GetTransform();
        const btTransform& pose = rb.getWorldTransform();
        const Quaternion rotation = FromBt(pose.getRotation());
        t.SetPositionAndRotation(FromBt(pose.getOrigin()) - rotation * body->_centerOfMass, rotation);
        // Read after the write, so that the world's own update is not mistaken for a move by the
        // scene in the next step.
        body->_poseVersion = ChainVersion(t);
        if (btRaycastVehicle* vehicle = body->_vehicle.get()) {
            for (WheelCollider* w : body->_wheels) {
                const btWheelInfo& info = vehicle->getWheelInfo(w->_index);
                // A stored rotation of 0.198 is 0.2 before damping; over a step of 0.02 that is 10
                // radians per second, or about 95.5 rpm.
                w->_rpm = info.m_deltaRotation / WHEEL_ROTATION_DAMPING / dt * RADIANS_PER_STEP_TO_RPM;
                w->_isGrounded = info.m_raycastInfo.m_isInContact;
                w->_groundPoint = FromBt(info.m_raycastInfo.m_contactPointWS);
            }
        }
    }
}

// --- contacts and events -------------------------------------------------------------------------

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) {
    if (object == nullptr) {
        return nullptr;
    }
    switch (object->getUserIndex()) {
        case KIND_COLLIDER:
            return static_cast<Collider*>(object->getUserPointer());
        case KIND_BODY: {
            const auto* body = static_cast<const Rigidbody*>(object->getUserPointer());
            const auto& colliders = body->_colliders;
            // With a single collider the index is ignored, because it need not be a child number
            // then.
            if (colliders.size() == 1) {
                return colliders.front();
            }
            return childIndex >= 0 && static_cast<size_t>(childIndex) < colliders.size()
                       ? colliders[static_cast<size_t>(childIndex)]
                       : nullptr;
        }
        default:
            return nullptr;
    }
}

// Works by type alone: AddCollider makes ghost objects for triggers and for nothing else.
bool PhysicsWorld::IsTriggerObject(const btCollisionObject* object) {
    return object != nullptr && object->getInternalType() == btCollisionObject::CO_GHOST_OBJECT;
}

bool PhysicsWorld::ContactPair::operator<(const ContactPair& o) const {
    return A != o.A ? A->_serial < o.A->_serial : B->_serial < o.B->_serial;
}

void PhysicsWorld::RecordPair(Collider* a, Collider* b, const Vector3& point, const Vector3& normalToA) {
    if (_current.size() == _current.capacity()) {
        Log::Error("Physics: more than {0} touching pairs; some contacts are not reported", _current.size());
        return;
    }
    ContactPair pair{a, b, a->IsTrigger() || b->IsTrigger(), point, normalToA};
    if (b->_serial < a->_serial) {
        std::swap(pair.A, pair.B);
        pair.NormalToA = -normalToA;
    }
    _current.push_back(pair);
}

// Turns Bullet's manifolds into a sorted list without repeats, then walks it beside the previous
// step's list to find the pairs that are new. A pair that keeps touching is in both lists and
// raises nothing.
void PhysicsWorld::CollectContacts() {
    _current.clear();
    const int manifolds = _dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // The bounds overlap, but the shapes have no contact.
        if (points == 0) {
            continue;
        }
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Several colliders on one body: every point may name other children.
        auto isCompound = [](const btCollisionObject* o) {
            return o->getUserIndex() == KIND_BODY &&
                   static_cast<const Rigidbody*>(o->getUserPointer())->_colliders.size() > 1;
        };
        // With one collider on each side every point names the same pair, so the first one is
        // enough.
        const int count = isCompound(o0) || isCompound(o1) ? points : 1;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            Collider* c0 = ColliderOf(o0, p.m_index0);
            Collider* c1 = ColliderOf(o1, p.m_index1);
            if (c0 != nullptr && c1 != nullptr && c0 != c1) {
                RecordPair(c0, c1, FromBt(p.getPositionWorldOnB()), FromBt(p.m_normalWorldOnB));
            }
        }
    }
    std::sort(_current.begin(), _current.end());
    // Sorting puts equal pairs side by side, which is what unique needs: two colliders touching at
    // four points leave one entry.
    _current.erase(std::unique(_current.begin(), _current.end(),
                               [](const ContactPair& x, const ContactPair& y) { return x.SameColliders(y); }),
                   _current.end());

    // New pairs: in this step's list but not in the previous one (both sorted).
    _events.clear();
    auto previous = _previous.begin();
    for (const ContactPair& pair : _current) {
        // Skips old pairs that have ended. Because both lists are sorted, the marker only moves
        // forward and each list is walked once.
        while (previous != _previous.end() && *previous < pair) {
            ++previous;
        }
        if (previous != _previous.end() && previous->SameColliders(pair)) {
            continue;
        }
        if (_events.size() + 2 > _events.capacity()) {
            Log::Error("Physics: more than {0} new contacts in one step; some are not reported",
                       _events.size());
            break;
        }
        _events.push_back({pair.A, pair.B, pair.IsTrigger, pair.Point, pair.NormalToA});
        _events.push_back({pair.B, pair.A, pair.IsTrigger, pair.Point, -pair.NormalToA});
    }
    // Exchanges the buffers instead of copying, so both keep their reserved memory. From here on
    // _previous holds this step's pairs, and a collider removed by a hook is erased from it and
    // counts as new if it returns.
    std::swap(_previous, _current);
}

// Sends each event to the components on one object: the body's if the collider has one, otherwise
// the collider's own. The flag keeps OnFixedStep from running meanwhile.
void PhysicsWorld::DeliverEvents() {
    _isDelivering = true;
    for (size_t i = 0; i < _events.size(); ++i) {
        // A copy, because Forget may blank the stored entry while the hooks run.
        const PendingEvent e = _events[i];
        if (e.Self == nullptr || e.Other == nullptr) {
            continue;
        }
        Rigidbody* selfBody = e.Self->_body;
        GameObject& target = selfBody != nullptr ? selfBody->GetGameObject() : e.Self->GetGameObject();
        if (target.IsDestroyed()) {
            continue;
        }
        const auto& components = target.Components();
        if (e.IsTrigger) {
            // Walks by index and reads the size again each time, as a hook may add components.
            for (size_t k = 0; k < components.size(); ++k) {
                if (components[k]->IsActiveAndEnabled()) {
                    components[k]->OnTriggerEnter(*e.Other);
                }
            }
            // Looks at the stored entry again, not the copy: a hook above may have destroyed one
            // of the two colliders, and Forget would have blanked it.
            if (e.Self->IsTrigger() && _events[i].Self != nullptr && _events[i].Other != nullptr) {
                e.Self->_triggerEntered.Invoke(*e.Other);
            }
            continue;
        }
        Collision collision;
        collision.ThisCollider = e.Self;
        collision.OtherCollider = e.Other;
        collision.OtherRigidbody = e.Other->_body;
        collision.Point = e.Point;
        collision.Normal = e.Normal;
        // A side without a body counts as standing still. A body moving at (0, 0, 20) into a wall
        // gets (0, 0, 20), and the wall's side of the event gets (0, 0, -20). Spin is not
        // included.
        const Vector3 selfVelocity = selfBody != nullptr ? selfBody->_velocityBeforeStep : Vector3::Zero();
        const Vector3 otherVelocity =
            e.Other->_body != nullptr ? e.Other->_body->_velocityBeforeStep : Vector3::Zero();
        collision.RelativeVelocity = selfVelocity - otherVelocity;
        for (size_t k = 0; k < components.size(); ++k) {
            if (components[k]->IsActiveAndEnabled()) {
                components[k]->OnCollisionEnter(collision);
            }
        }
    }
    _events.clear();
    _isDelivering = false;
}

// --- queries -------------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           uint32_t layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

// Fills `hit` on success and leaves it untouched on a miss. Bodies waiting for a rebuild are
// flushed first, but other moved transforms are not copied in here; the ray meets those where the
// last sync put them.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, uint32_t layerMask) {
    const Vector3 unit = direction.Normalized();
    // A zero direction cannot be normalized, and the negated test rejects a NaN distance as well.
    if (unit.SqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) {
        return false;
    }
    const float length = std::min(maxDistance, MAX_RAY_DISTANCE);
    FlushDirtyBodies();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * length);
    FilteredRayCallback callback(from, to, layerMask);
    _world->rayTest(from, to, callback);
    if (!callback.hasHit()) {
        return false;
    }
    hit.Point = FromBt(callback.m_hitPointWorld);
    hit.Normal = FromBt(callback.m_hitNormalWorld).Normalized();
    // The fraction runs along the shortened ray, not the distance asked for: 0.25 of a ray of 100
    // is 25.
    hit.Distance = callback.m_closestHitFraction * length;
    hit.HitCollider = ColliderOf(callback.m_collisionObject, callback.HitChild);
    return true;
}

namespace {

// What a ray against a convex object must find, judged before the convex test itself. The ray against
// the shape's own bounds (its margin included) in the object's frame, far tighter than a turned car's
// world-aligned bounds, tells a miss, with slack well beyond how near the convex test must come before
// it reports a hit. For a hull that is a box (eight corners of a box square to its frame, rounded by its
// margin), a ray that starts clear outside it and runs deep into it before its end is a hit: the convex
// test advances to the surface without passing it and reports it.
enum class ConvexRay { Misses, Meets, Unsure };

ConvexRay JudgeConvexRay(const btCollisionObject& object, const btVector3& from, const btVector3& to) {
    constexpr btScalar SLACK = 0.05f;
    constexpr btScalar CLEAR = 0.05f;
    const btTransform toObject = object.getWorldTransform().inverse();
    const btVector3 start = toObject * from;
    const btVector3 end = toObject * to;
    const btCollisionShape* shape = object.getCollisionShape();
    btVector3 low;
    btVector3 high;
    shape->getAabb(btTransform::getIdentity(), low, high);
    const btVector3 slack(SLACK, SLACK, SLACK);
    btScalar fraction = 1.0f;
    btVector3 normal;
    if (!btRayAabb(start, end, low - slack, high + slack, fraction, normal)) {
        return ConvexRay::Misses;
    }
    const BoxHullShape* box = BoxHullShape::Of(*shape);
    if (box == nullptr || box->getLocalScaling() != btVector3(1, 1, 1)) {
        return ConvexRay::Unsure;
    }
    const btVector3& coreLow = box->CoreLow;
    const btVector3& coreHigh = box->CoreHigh;
    // A ray from in front of a face (within the face's sides, on its half of the box) going out through
    // it, as a car's side probes leave its own flank. Starting inside, the convex test reports no exit.
    // Starting a gap d outside, every direction that separates the start from the box leans from the
    // face's normal by less than the gap over the distance to the face's edges allows; a ray close enough
    // to the normal runs along every such direction, and the test stops without a hit.
    const btVector3 along = end - start;
    const btScalar margin = box->getMargin();
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int w = (axis + 2) % 3;
        const btScalar edgeU = std::min(start[u] - coreLow[u], coreHigh[u] - start[u]);
        const btScalar edgeW = std::min(start[w] - coreLow[w], coreHigh[w] - start[w]);
        if (!(edgeU > 0.0f && edgeW > 0.0f)) {
            continue;
        }
        const btScalar middle = 0.5f * (coreLow[axis] + coreHigh[axis]);
        const btScalar out = start[axis] >= middle ? 1.0f : -1.0f;
        const btScalar gap =
            out > 0.0f ? start[axis] - (coreHigh[axis] + margin) : (coreLow[axis] - margin) - start[axis];
        const btScalar outward = out * along[axis];
        if (!(outward > 0.0f)) {
            continue;
        }
        const btScalar lean =
            gap <= 0.0f ? 0.0f : 2.0f * gap * (std::fabs(along[u]) / edgeU + std::fabs(along[w]) / edgeW);
        if (outward > lean + 1e-5f * along.length()) {
            return ConvexRay::Misses;
        }
    }
    const btScalar outside = margin + CLEAR;
    const btVector3 farLow = coreLow - btVector3(outside, outside, outside);
    const btVector3 farHigh = coreHigh + btVector3(outside, outside, outside);
    const bool isClearOutside = start.x() < farLow.x() || start.y() < farLow.y() || start.z() < farLow.z() ||
                                start.x() > farHigh.x() || start.y() > farHigh.y() || start.z() > farHigh.z();
    const btVector3 deepLow = coreLow + btVector3(CLEAR, CLEAR, CLEAR);
    const btVector3 deepHigh = coreHigh - btVector3(CLEAR, CLEAR, CLEAR);
    if (!isClearOutside || deepLow.x() >= deepHigh.x() || deepLow.y() >= deepHigh.y() ||
        deepLow.z() >= deepHigh.z()) {
        return ConvexRay::Unsure;
    }
    btScalar enter = 1.0f;
    const btScalar length = along.length();
    if (!(length > CLEAR) || !btRayAabb(start, end, deepLow, deepHigh, enter, normal) ||
        enter * length > length - CLEAR) {
        return ConvexRay::Unsure;
    }
    return ConvexRay::Meets;
}

// A box collider where its transform is now: its centre, the turn into its frame, its half size.
struct BoxFrame {
    Vector3 Center;
    Quaternion ToBox;
    float Half[3];
};

BoxFrame FrameOf(const BoxCollider& box) {
    const Transform& t = box.GetGameObject().GetTransform();
    const Vector3 scale = t.LossyScale();
    const Quaternion rotation = t.Rotation();
    const Vector3 center = t.Position() + rotation * Vector3::Scale(box.Center(), scale);
    const Vector3 size = Vector3::Scale(box.Size(), scale);
    return {center,
            rotation.Inverse(),
            {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f}};
}

// The ray from `origin` along `unit` for `length` against the box.
bool RayHitsFrame(const BoxFrame& frame, const Vector3& origin, const Vector3& unit, float length) {
    const Vector3& center = frame.Center;
    const float* half = frame.Half;
    const Quaternion& toBox = frame.ToBox;
    const Vector3 o = toBox * (origin - center);
    const Vector3 d = toBox * unit;
    const float start[3] = {o.x, o.y, o.z};
    const float step[3] = {d.x, d.y, d.z};
    if (std::fabs(o.x) <= half[0] && std::fabs(o.y) <= half[1] && std::fabs(o.z) <= half[2]) {
        return false;
    }
    float enter = 0.0f;
    float exit = length;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(step[i]) < 1e-9f) {
            if (std::fabs(start[i]) > half[i]) {
                return false;
            }
            continue;
        }
        const float a = (-half[i] - start[i]) / step[i];
        const float b = (half[i] - start[i]) / step[i];
        enter = std::max(enter, std::min(a, b));
        exit = std::min(exit, std::max(a, b));
        if (enter > exit) {
            return false;
        }
    }
    return true;
}

}  // namespace

void PhysicsWorld::RaycastPair(const Vector3& originA, const Vector3& directionA, const Vector3& originB,
                               const Vector3& directionB, float maxDistance, bool& isHitA, bool& isHitB,
                               uint32_t layerMask, NearbyObjects* nearby) {
    isHitA = false;
    isHitB = false;
    const Vector3 unitA = directionA.Normalized();
    const Vector3 unitB = directionB.Normalized();
    if (unitA.SqrMagnitude() == 0.0f || unitB.SqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) {
        isHitA = Raycast(originA, directionA, maxDistance, layerMask);
        isHitB = Raycast(originB, directionB, maxDistance, layerMask);
        return;
    }
    const float length = std::min(maxDistance, MAX_RAY_DISTANCE);
    FlushDirtyBodies();
    const btVector3 from[2] = {ToBt(originA), ToBt(originB)};
    const btVector3 to[2] = {ToBt(originA + unitA * length), ToBt(originB + unitB * length)};
    btVector3 low = from[0];
    btVector3 high = from[0];
    for (int i = 0; i < 2; ++i) {
        low.setMin(from[i]);
        low.setMin(to[i]);
        high.setMax(from[i]);
        high.setMax(to[i]);
    }
    const btVector3 slack(0.01f, 0.01f, 0.01f);
    const FilteredRayCallback filter(btVector3(0, 0, 0), btVector3(0, 0, 0), layerMask);
    size_t found = 0;
    if (nearby == nullptr ||
        !nearby->Find(*_world, _layoutVersion, filter, low - slack, high + slack, _pairCandidates, found)) {
        BroadphaseGatherer gatherer(filter, _pairCandidates);
        _world->getBroadphase()->aabbTest(low - slack, high + slack, gatherer);
        if (gatherer.IsFull) {
            isHitA = Raycast(originA, directionA, maxDistance, layerMask);
            isHitB = Raycast(originB, directionB, maxDistance, layerMask);
            return;
        }
        found = gatherer.Count;
    }
    bool* const hits[2] = {&isHitA, &isHitB};
    for (int i = 0; i < 2; ++i) {
        // The broadphase's own test of a ray against a leaf's bounds, as its ray walk makes it: the same
        // objects then reach the narrow phase as in an ordinary ray.
        btVector3 direction = to[i] - from[i];
        direction.normalize();
        btVector3 inverse;
        unsigned int signs[3];
        for (int axis = 0; axis < 3; ++axis) {
            inverse[axis] =
                direction[axis] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[axis];
            signs[axis] = inverse[axis] < 0.0 ? 1u : 0u;
        }
        const btScalar lambdaMax = direction.dot(to[i] - from[i]);
        FilteredRayCallback callback(from[i], to[i], layerMask);
        // Only whether the ray meets anything counts, so the first hit answers; convex shapes (the cars)
        // go last, as their test is the dearest.
        bool isSure = false;
        for (int pass = 0; pass < 2 && !callback.hasHit() && !isSure; ++pass) {
            for (size_t k = 0; k < found && !callback.hasHit() && !isSure; ++k) {
                const btCollisionObject* object = _pairCandidates[k];
                const btCollisionShape* shape = object->getCollisionShape();
                if (shape->isConvex() != (pass == 1)) {
                    continue;
                }
                const auto* proxy = static_cast<const btDbvtProxy*>(object->getBroadphaseHandle());
                if (proxy == nullptr || proxy->leaf == nullptr) {
                    continue;
                }
                btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
                btScalar tmin = 1.0f;
                if (!btRayAabb2(from[i], inverse, signs, bounds, tmin, 0.0f, lambdaMax)) {
                    continue;
                }
                if (pass == 1) {
                    const ConvexRay verdict = JudgeConvexRay(*object, from[i], to[i]);
                    if (verdict == ConvexRay::Misses) {
                        continue;
                    }
                    if (verdict == ConvexRay::Meets) {
                        // What the callback would take of the convex test's hit: the collider's layer.
                        const Collider* collider = ColliderOf(object, -1);
                        isSure = collider != nullptr && (Layers::MaskOf(collider->Layer()) & layerMask) != 0;
                        continue;
                    }
                }
                LevelCover::RayTestObject(*object, from[i], to[i], callback);
            }
        }
        *hits[i] = callback.hasHit() || isSure;
    }
}

bool PhysicsWorld::RaycastBoxes(const Vector3& origin, const Vector3& direction, float maxDistance,
                                uint32_t layerMask) {
    bool isHit = false;
    bool isAlsoHit = false;
    RaycastBoxesPair(origin, origin, direction, maxDistance, isHit, isAlsoHit, layerMask);
    return isHit;
}

void PhysicsWorld::RaycastBoxesPair(const Vector3& originA, const Vector3& originB, const Vector3& direction,
                                    float maxDistance, bool& isHitA, bool& isHitB, uint32_t layerMask) {
    isHitA = false;
    isHitB = false;
    const Vector3 unit = direction.Normalized();
    if (unit.SqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) {
        return;
    }
    const float length = std::min(maxDistance, MAX_RAY_DISTANCE);
    FlushDirtyBodies();
    const Vector3 origins[2] = {originA, originB};
    const btVector3 from[2] = {ToBt(originA), ToBt(originB)};
    const btVector3 along = ToBt(unit * length);
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        inverse[i] = along[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / along[i];
        signs[i] = inverse[i] < 0.0f ? 1 : 0;
    }
    bool* const hits[2] = {&isHitA, &isHitB};
    // The box around both rays, a little wider: bounds clear of it are clear of either ray.
    btVector3 low = from[0];
    btVector3 high = from[0];
    for (const btVector3& start : from) {
        low.setMin(start);
        low.setMin(start + along);
        high.setMax(start);
        high.setMax(start + along);
    }
    const btVector3 slack(0.01f, 0.01f, 0.01f);
    low -= slack;
    high += slack;
    // Which of the rays still looking pass the object's bounds as of the last step.
    auto nearRays = [&](const btBroadphaseProxy* proxy, bool(&near)[2]) {
        near[0] = near[1] = false;
        if (proxy == nullptr || (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask) == 0 ||
            !TestAabbAgainstAabb2(low, high, proxy->m_aabbMin, proxy->m_aabbMax)) {
            return false;
        }
        const btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
        for (int i = 0; i < 2; ++i) {
            btScalar fraction = 1.0f;
            near[i] = !*hits[i] && btRayAabb2(from[i], inverse, signs, bounds, fraction, 0.0f, 1.0f);
        }
        return near[0] || near[1];
    };
    // The box's frame is worked out once for both rays.
    auto test = [&](const Collider& c, const bool(&near)[2]) {
        const BoxCollider* box = c.AsBox();
        if (box == nullptr || c._isTrigger || (Layers::MaskOf(c.Layer()) & layerMask) == 0) {
            return;
        }
        const BoxFrame frame = FrameOf(*box);
        for (int i = 0; i < 2; ++i) {
            if (near[i] && !*hits[i] && RayHitsFrame(frame, origins[i], unit, length)) {
                *hits[i] = true;
            }
        }
    };
    bool near[2];
    for (const Rigidbody* body : _bodies) {
        if (isHitA && isHitB) {
            return;
        }
        if (!body->_isInBullet || !nearRays(body->_body->getBroadphaseHandle(), near)) {
            continue;
        }
        for (const Collider* c : body->_colliders) {
            test(*c, near);
        }
    }
    for (const Collider* c : _standaloneBoxes) {
        if (!(isHitA && isHitB) && nearRays(c->_object->getBroadphaseHandle(), near)) {
            test(*c, near);
        }
    }
}

// Tests a temporary sphere that never joins the world, so it causes no pairs or events. Returns
// how many entries of `results` were filled; an empty buffer or a radius that is not positive
// gives 0.
int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results,
                                uint32_t layerMask) {
    if (results.empty() || !(radius > 0.0f)) {
        return 0;
    }
    FlushDirtyBodies();
    btSphereShape sphere(radius);
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback callback(results, layerMask, query);
    _world->contactTest(&query, callback);
    return callback.Count;
}

int PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                             std::span<Collider*> results, uint32_t layerMask, NearbyObjects* nearby) {
    const Vector3 h{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    if (results.empty() || !(h.x > 0.0f && h.y > 0.0f && h.z > 0.0f)) {
        return 0;
    }
    FlushDirtyBodies();
    btBoxShape box(ToBt(h));
    box.setMargin(std::min({box.getMargin(), h.x, h.y, h.z}));
    btCollisionObject query;
    query.setCollisionShape(&box);
    query.setWorldTransform(ToBt(center, orientation.Normalized()));
    OverlapCallback callback(results, layerMask, query);
    callback.QueryBox = &box;
    if (nearby == nullptr ||
        !ContactTestNearby(*_world, _layoutVersion, query, callback, *nearby, _pairCandidates)) {
        _world->contactTest(&query, callback);
    }
    return callback.Count;
}

Vector3 PhysicsWorld::Gravity() const {
    return FromBt(_world->getGravity());
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    _world->setGravity(ToBt(gravity));
    // Bodies carry their own copy of gravity, and Bullet passes a new value on to active ones
    // only. Setting it on each body and waking it makes resting bodies respond too.
    for (Rigidbody* body : _bodies) {
        body->_body->setGravity(ToBt(gravity));
        body->_body->activate(true);
    }
}

}  // namespace engine
