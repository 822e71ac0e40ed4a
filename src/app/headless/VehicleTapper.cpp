/*
 * Decides once per Update which car, if any, gets a tap. Update carries each car's watch over from
 * the last call, advances its timers from speed and ground contact, and picks one stuck car and
 * one moving car as candidates. A rescue goes before a boost, and Tap then restarts the chosen
 * car's timers. The watches are matched by vehicle address, so Forget has to run when those
 * addresses stop meaning the same cars. Game time passed to Update is expected to move forward.
 */
#include "app/headless/VehicleTapper.h"

#include "app/headless/AutoplayCounters.h"
#include "common/GameLayers.h"
#include "engine/input/PointerInput.h"
#include "engine/math/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "world/IVehicleAI.h"
#include "world/Location.h"
#include "world/Vehicle.h"

namespace app {

VehicleTapper::VehicleTapper(uint64_t seed) : _terrainMask(zrv::GameLayers::TERRAIN_MASK), _random(seed) {}

void VehicleTapper::Forget() {
    // Lookups read only the first `_watchCount` watches, so the old contents need no clearing. The
    // time of the next boost is kept.
    _watchCount = 0;
    _isStuckOutOfView = false;
}

VehicleTapper::Watch VehicleTapper::WatchOf(const zrv::Vehicle& vehicle) const {
    for (size_t i = 0; i < _watchCount; ++i) {
        if (_watches[i].Vehicle == &vehicle) {
            return _watches[i];
        }
    }
    // The default last tap lies far in the past, so a car seen for the first time is not held back
    // by the retap pause.
    Watch fresh;
    fresh.Vehicle = &vehicle;
    return fresh;
}

bool VehicleTapper::IsStuck(const Watch& watch, double now) const {
    // The sign tests are needed because -1 means the timer is not running: at time 10 it would
    // otherwise read as 11 seconds of standing still.
    return (watch.StillSince >= 0.0 && now - watch.StillSince >= STILL_SECONDS) ||
           (watch.AirborneSince >= 0.0 && now - watch.AirborneSince >= AIRBORNE_SECONDS);
}

bool VehicleTapper::ScreenPosition(const engine::Camera& camera, const zrv::Vehicle& vehicle,
                                   engine::Vector2& point) {
    // Aim at the ground under the car: a tap's ray is taken on the terrain, and aiming at the body would
    // land it behind the car, far behind when the camera looks along the ground.
    engine::Vector3 aim = vehicle.GetGameObject().GetTransform().Position();
    engine::RaycastHit hit;
    // The ray starts 2 above the car and is 10 long, so it reaches 8 below the car's position. If
    // it meets no terrain, the position itself is the aim.
    if (engine::PhysicsWorld::Of(camera.GetScene())
            .Raycast(aim + engine::Vector3{0.0f, GROUND_PROBE_HEIGHT, 0.0f},
                     engine::Vector3{0.0f, -1.0f, 0.0f}, hit, GROUND_PROBE_LENGTH, _terrainMask)) {
        aim = hit.Point;
    }
    const engine::Vector3 screen = camera.WorldToScreenPoint(aim);
    // A point behind the camera can still project inside the screen, hence the depth test; written
    // negated, it also rejects a NaN depth. The far edges are exclusive: at a width of 1920, x =
    // 1920 is off screen.
    if (!(screen.z > camera.NearClipPlane()) || screen.x < 0.0f || screen.y < 0.0f ||
        screen.x >= static_cast<float>(camera.PixelWidth()) ||
        screen.y >= static_cast<float>(camera.PixelHeight())) {
        return false;
    }
    point = {screen.x, screen.y};
    return true;
}

void VehicleTapper::Tap(engine::PointerInput& pointer, engine::Vector2 point, Watch& watch, double now,
                        AutoplayCounters& counters) {
    pointer.InjectTap(point);
    // A car tapped at 20.0 that stays still can count as stuck again about a second later, but
    // this time stamp holds off its next tap until 24.0.
    watch.LastTap = now;
    watch.StillSince = -1.0;
    watch.AirborneSince = -1.0;
    ++counters.Taps;
}

double VehicleTapper::NextBoostDelay() {
    // A draw of 0.5 gives 0.5 * (12 - 4) + 4 = 8 seconds.
    return engine::Random::UnitDouble(_random) * (BOOST_INTERVAL_MAX_SECONDS - BOOST_INTERVAL_MIN_SECONDS) +
           BOOST_INTERVAL_MIN_SECONDS;
}

void VehicleTapper::Update(double now, const zrv::Location* location, engine::Camera* camera,
                           engine::PointerInput& pointer, AutoplayCounters& counters) {
    // Cleared before the early return, so the flag speaks only of what this call saw.
    _isStuckOutOfView = false;
    if (location == nullptr || camera == nullptr) {
        Forget();
        return;
    }
    if (_nextBoostTime < 0.0) {
        _nextBoostTime = now + NextBoostDelay();
    }

    // The watches follow the track's list: cars that left it are forgotten, new ones start fresh.
    size_t count = 0;
    for (const zrv::Vehicle* vehicle : location->ActiveVehicles) {
        if (count == MAX_WATCHED) {
            break;
        }
        // Built in a second array because WatchOf still searches `_watches`: if the list changed
        // from A, B to B, A, writing in place would overwrite A's watch before it was looked up.
        _scratch[count++] = WatchOf(*vehicle);
    }
    for (size_t i = 0; i < count; ++i) {
        _watches[i] = _scratch[i];
    }
    _watchCount = count;

    const bool isBoostDue = now >= _nextBoostTime;
    Watch* rescue = nullptr;
    engine::Vector2 rescuePoint;
    Watch* boost = nullptr;
    engine::Vector2 boostPoint;
    uint64_t boostCandidates = 0;
    for (size_t i = 0; i < _watchCount; ++i) {
        Watch& watch = _watches[i];
        const zrv::Vehicle& vehicle = *watch.Vehicle;
        if (!vehicle.IsAlive() || vehicle.IsSuspended() || vehicle.IsOnStart()) {
            // A car on its first seconds may be a new life of a pooled one: nothing of the old life counts.
            watch = Watch{};
            // The reset cleared the vehicle too; without it the next call could not match this
            // watch to its car.
            watch.Vehicle = &vehicle;
            continue;
        }
        const zrv::IVehicleAI& ai = vehicle.AI();
        const float speed = ai.Velocity();
        if (speed >= STILL_VELOCITY) {
            watch.StillSince = -1.0;
        } else if (watch.StillSince < 0.0) {
            watch.StillSince = now;
        }
        // A fast jump does not count: the timer runs only while the car is both off the ground and
        // slow.
        if (ai.IsOnGround() || speed >= zrv::Vehicle::STUCK_VELOCITY) {
            watch.AirborneSince = -1.0;
        } else if (watch.AirborneSince < 0.0) {
            watch.AirborneSince = now;
        }
        const bool canTap = now - watch.LastTap >= RETAP_SECONDS && !ai.IsInvulnerable();
        engine::Vector2 point;
        // Where the car is on screen takes a ray to the ground: asked only of a car about to be tapped.
        if (canTap && IsStuck(watch, now)) {
            const bool isVisible = ScreenPosition(*camera, vehicle, point);
            if (isVisible) {
                watch.OutOfViewSince = -1.0;
                // The first visible stuck car in list order wins. Others keep their timers and get
                // their turn in a later call, while the tapped one sits out its pause.
                if (rescue == nullptr) {
                    rescue = &watch;
                    rescuePoint = point;
                }
            } else if (watch.OutOfViewSince < 0.0) {
                watch.OutOfViewSince = now;
            } else if (now - watch.OutOfViewSince >= OUT_OF_VIEW_SECONDS) {
                _isStuckOutOfView = true;
            }
            // A stuck car is not considered for a boost, even when it is out of view.
            continue;
        }
        watch.OutOfViewSince = -1.0;
        if (isBoostDue && canTap && ai.IsOnGround() && speed >= BOOST_MIN_VELOCITY &&
            ScreenPosition(*camera, vehicle, point)) {
            // One of the moving cars on screen, each as likely.
            ++boostCandidates;
            // The n-th candidate replaces the earlier pick with chance 1/n, which needs no list of
            // candidates. With three, the first is kept with chance 1/2 * 2/3 = 1/3, the same as
            // the others.
            if (engine::Random::Below(_random, boostCandidates) == 0) {
                boost = &watch;
                boostPoint = point;
            }
        }
    }

    // A rescue leaves the boost time alone, so a boost that was due stays due for the next call.
    // The same holds when no car qualified.
    if (rescue != nullptr) {
        Tap(pointer, rescuePoint, *rescue, now, counters);
        ++counters.RescuesTried;
    } else if (boost != nullptr) {
        Tap(pointer, boostPoint, *boost, now, counters);
        ++counters.BoostsTried;
        _nextBoostTime = now + NextBoostDelay();
    }
}

}  // namespace app
