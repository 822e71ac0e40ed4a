/*
 * Builds the physics world that vehicle tests run in, and drives its vehicles with simple timed
 * rules instead of real driving. SetUp registers a recipe for the scene and then loads it, which
 * fills in the container, bus and scene that the tests reach through the fixture. Vehicles built
 * by the pools each carry a TestVehicleAI, whose calls are counted and whose boost and return
 * periods run on the engine's scheduler, so they end only as frames are stepped. Those timers sit
 * in one bag that is emptied at both spawn and despawn.
 */
#include "support/WorldTestSupport.h"

#include <memory>
#include <string>

#include "common/GameLayers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Scheduler.h"
#include "world/VehicleDescriptionReader.h"
#include "world/VehiclePoolsInstaller.h"
#include "world/VehicleSignals.h"

namespace zrv_test {

using engine::Vector3;

void TestVehicleAI::InjectDependencies(engine::Container& container) {
    _scheduler = &container.Resolve<engine::Scheduler>();
}

// A vehicle without a "Body" child leaves the collider null; OnSpawned allows for that.
void TestVehicleAI::Awake() {
    _body = GetGameObject().GetComponent<engine::Rigidbody>();
    engine::GameObject* body = GetGameObject().FindChild("Body");
    _bodyCollider = body != nullptr ? body->GetComponent<engine::Collider>() : nullptr;
    GetGameObject().GetComponentsInChildren(_wheels, true);
}

// The ray starts half a unit above the origin, so an origin level with the ground still finds it.
// An upright vehicle at height 1 casts from 1.5 down to 0 and just reaches the ground; an
// overturned one casts towards the sky and finds none.
void TestVehicleAI::FixedUpdate(float /*dt*/) {
    const engine::Transform& t = GetGameObject().GetTransform();
    _isOnGround = engine::PhysicsWorld::Of(GetScene())
                      .Raycast(t.Position() + Vector3::Up() * 0.5f, -t.Up(), 1.5f,
                               engine::Layers::MaskOf(zrv::GameLayers::TERRAIN));
}

void TestVehicleAI::OnSpawned(const zrv::VehicleSpawnData& vehicleData) {
    ++SpawnCalls;
    // A pooled vehicle is used again, so timers of its previous life must end before the flags are
    // reset. The call counters are kept and run on across lives.
    _disposables.Dispose();
    _isOnBoost = false;
    _isInvulnerable = false;
    if (_bodyCollider != nullptr) {
        _bodyCollider->SetEnabled(true);
    }
    Node = vehicleData.PathNode;
    OnStartingPath = vehicleData.IsOnStartingPath;
}

void TestVehicleAI::OnDespawned() {
    ++DespawnCalls;
    _disposables.Dispose();
}

void TestVehicleAI::SetSuspended(bool isSuspended) {
    if (isSuspended) {
        // The velocity is saved before it is zeroed; resuming gives it back once the object is
        // active again.
        _velocity = _body->Velocity();
        _body->SetVelocity(Vector3::Zero());
        GetGameObject().SetActive(false);
    } else {
        GetGameObject().SetActive(true);
        _body->SetVelocity(_velocity);
    }
}

// A call during a boost is counted but changes nothing else: the running timer is not extended and
// the new callback is not kept.
void TestVehicleAI::Boost(std::function<void()> onBoostFinished) {
    ++BoostCalls;
    if (_isOnBoost) {
        return;
    }
    _isOnBoost = true;
    _disposables += _scheduler->After(BOOST_SECONDS, [this, onBoostFinished] {
        // Cleared before the callback, so a callback that calls Boost again gets past the guard.
        _isOnBoost = false;
        if (onBoostFinished) {
            onBoostFinished();
        }
    });
}

// Lifts the vehicle 2 units and stops it, leaving its rotation alone.
void TestVehicleAI::ReturnToTrack(std::function<void()> onBecomeVulnerable) {
    ++ReturnCalls;
    engine::Transform& t = GetGameObject().GetTransform();
    t.SetPosition(t.Position() + Vector3::Up() * 2.0f);
    _body->SetVelocity(Vector3::Zero());
    _body->SetAngularVelocity(Vector3::Zero());
    _isInvulnerable = true;
    _bodyCollider->SetEnabled(false);
    _disposables += _scheduler->After(RETURN_SECONDS, [this, onBecomeVulnerable] {
        _isInvulnerable = false;
        _bodyCollider->SetEnabled(true);
        if (onBecomeVulnerable) {
            onBecomeVulnerable();
        }
    });
}

void TestVehicleAI::Die() {
    ++DieCalls;
    _bodyCollider->SetEnabled(false);
}

// With two wheels found, 0 and 1 give a wheel, while -1 and 2 give null.
engine::WheelCollider* TestVehicleAI::GetWheel(int index) const {
    return index >= 0 && static_cast<size_t>(index) < _wheels.size() ? _wheels[static_cast<size_t>(index)]
                                                                     : nullptr;
}

float TestVehicleAI::Velocity() const {
    return _body->Velocity().Magnitude();
}

zrv::VehicleDescription ShippedDescription(zrv::VehicleType type) {
    for (zrv::VehicleDescription& d : zrv::VehicleDescriptionReader::ReadShipped()) {
        if (d.Type == type) {
            return d;
        }
    }
    // This marks the test as failed but does not stop it, so the caller goes on with a default
    // description.
    ADD_FAILURE() << "no shipped template for " << zrv::ToString(type);
    return {};
}

void WorldFixture::SetUp() {
    _engine.Scenes().RegisterScene("World", [this](engine::Scene& scene) {
        engine::Container& container = engine::Container::CreateFor(scene);
        _container = &container;
        auto bus = std::make_shared<engine::SignalBus>();
        // The scene shares ownership of the bus; the local pointer ends with this function, and
        // _bus is only a plain pointer.
        scene.Keep(bus);
        _bus = bus.get();
        container.BindInstance<engine::SignalBus>(*bus);
        container.BindInstance(_engine);
        container.BindInstance(_engine.GetScheduler());
        container.BindInstance(_engine.Pointer());
        bus->DeclareSignal<zrv::VehicleDestroyedSignal>();
        bus->DeclareSignal<zrv::BoosterStateChangedSignal>();
        bus->DeclareSignal<zrv::GamePausedSignal>();
        bus->DeclareSignal<zrv::LocationChangedSignal>(true);
        bus->DeclareSignal<zrv::VehicleBoostedSignal>(true);
        bus->DeclareSignal<zrv::VehicleRescuedSignal>(true);
        container.BindInstance<zrv::IVehicleGameServices>(_services);

        zrv::VehiclePoolsInstaller::Install(
            container,
            [](engine::GameObject& root, const zrv::VehicleDescription&) {
                root.AddComponent<TestVehicleAI>();
            },
            INITIAL_POOL_SIZE);
        // Runs before InjectScene, so objects of the scene can already resolve what a derived
        // fixture binds here.
        Bind(container);

        engine::GameObject& ground = scene.CreateObject("Ground");
        ground.SetLayer(zrv::GameLayers::TERRAIN);
        // The box is 1 unit thick, so a centre at -0.5 puts its top at height 0.
        ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<engine::BoxCollider>(Vector3{400.0f, 1.0f, 400.0f});

        container.InjectScene();
        container.Initialize();
    });
    _scene = &_engine.Scenes().LoadSceneNow("World");
}

// _scene, _container and _bus are not cleared here, so nothing may use them afterwards.
void WorldFixture::TearDown() {
    _engine.Scenes().UnloadActive();
}

void WorldFixture::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        _engine.Frame(DT);
    }
}

engine::GameObject& WorldFixture::CreateBlocker(const Vector3& position, const Vector3& size) {
    engine::GameObject& box = _scene->CreateObject("Blocker");
    box.SetLayer(zrv::GameLayers::VEHICLES);
    box.GetTransform().SetPosition(position);
    box.AddComponent<engine::BoxCollider>(size);
    return box;
}

}  // namespace zrv_test
