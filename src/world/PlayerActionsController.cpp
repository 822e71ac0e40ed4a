/*
 * Turns a pointer press into taps on vehicles. Initialize starts a per-frame check, which passes a
 * fresh press on to TapAt; that casts a ray to the terrain and then gathers vehicle colliders
 * around the hit point. Initialize has to come first, because until then the layer masks are zero
 * and the hit buffer is empty.
 */
#include "world/PlayerActionsController.h"

#include <span>

#include "balance/GameBalanceConfig.h"
#include "common/GameLayers.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Scheduler.h"
#include "world/IActiveCameraSource.h"
#include "world/Vehicle.h"

namespace zrv {

PlayerActionsController::PlayerActionsController(IActiveCameraSource& gameController,
                                                 engine::Scheduler& scheduler, engine::PointerInput& pointer)
    : _gameController(gameController), _scheduler(scheduler), _pointer(pointer) {}

PlayerActionsController::~PlayerActionsController() = default;

void PlayerActionsController::Initialize() {
    _terrainLayerMask = GameLayers::TERRAIN_MASK;
    _vehiclesLayerMask = GameLayers::VEHICLES_MASK;
    // The query fills existing elements, so the size set here, 50, limits how many colliders one
    // tap can reach.
    _tappedVehicles.assign(TAPPED_VEHICLES_BUFFER, nullptr);
    _tick = _scheduler.EveryFrame([this](float) { DetectTap(); });
}

void PlayerActionsController::DetectTap() {
    if (!_pointer.WentDown()) {
        return;
    }
    TapAt(_pointer.Position());
}

int PlayerActionsController::TapAt(engine::Vector2 screenPoint) {
    engine::Camera* camera = _gameController.ActiveCamera();
    const GameBalance* balance = GameBalanceConfig::Main();
    if (camera == nullptr || balance == nullptr) {
        // Without a camera or a balance table there is no ray or radius, so the tap is dropped.
        return 0;
    }
    engine::PhysicsWorld& world = engine::PhysicsWorld::Of(camera->GetScene());
    const engine::Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
    engine::RaycastHit hit;
    if (!world.Raycast(ray, hit, MAX_TAP_DISTANCE, _terrainLayerMask)) {
        return 0;
    }
    const int count = world.OverlapSphere(hit.Point, balance->TapRadius, _tappedVehicles, _vehiclesLayerMask);
    // Each collider taps its vehicle; the vehicle's own cooldown keeps a second collider from counting.
    for (int i = 0; i < count; ++i) {
        // Only the first `count` entries belong to this tap; those after them may be left from
        // earlier ones.
        engine::Collider* collider = _tappedVehicles[static_cast<size_t>(i)];
        if (Vehicle* vehicle = collider->GetGameObject().GetComponentInParent<Vehicle>()) {
            vehicle->OnTap();
        }
    }
    // Counts colliders, not vehicles: two colliders of one car count as 2.
    return count;
}

}  // namespace zrv
