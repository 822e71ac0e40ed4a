#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

#include "engine/EngineFwd.h"
#include "engine/math/Vector2.h"

namespace zrv {
class Location;
class Vehicle;
}  // namespace zrv

namespace app {

struct AutoplayCounters;

// The autoplay's finger on the racing view. It watches the current track's cars and taps them where the
// racing camera shows them, through the pointer, so the game's own tap detection decides what a tap does:
// a car that has sat still for a while (after its first seconds on the track) is tapped to be rescued, and
// now and then a moving car is tapped for a boost. Only cars on screen can be tapped. No allocation.
class VehicleTapper {
  public:
    // Slower than this (m/s) a car is standing still.
    static constexpr float STILL_VELOCITY = 0.1f;
    // Standing still this long, or off the ground and slow this long, a car counts as stuck.
    static constexpr double STILL_SECONDS = 1.0;
    static constexpr double AIRBORNE_SECONDS = 2.0;
    // Below this the game rescues instead of boosting; a boost tap aims at cars faster than it.
    static constexpr float BOOST_MIN_VELOCITY = 4.0f;
    // A tapped car is left alone this long: the game's tap cooldown, then the rescue settling.
    static constexpr double RETAP_SECONDS = 4.0;
    // Time between two boost taps, drawn in this range.
    static constexpr double BOOST_INTERVAL_MIN_SECONDS = 4.0;
    static constexpr double BOOST_INTERVAL_MAX_SECONDS = 12.0;
    // A stuck car out of view this long asks for another camera.
    static constexpr double OUT_OF_VIEW_SECONDS = 3.0;
    // The ground under a car is looked for from this far above it, this far down.
    static constexpr float GROUND_PROBE_HEIGHT = 2.0f;
    static constexpr float GROUND_PROBE_LENGTH = 10.0f;
    // Cars watched at once; more than this are left untapped.
    static constexpr size_t MAX_WATCHED = 128;

    explicit VehicleTapper(uint64_t seed);

    // Looks at the cars of `location` at game time `now` and taps at most one through `pointer`. The
    // camera is the racing view's; nothing happens without it.
    void Update(double now, const zrv::Location* location, engine::Camera* camera,
                engine::PointerInput& pointer, AutoplayCounters& counters);
    // A stuck car has been out of view long enough that a player would switch cameras.
    [[nodiscard]] bool WantsOtherCamera() const { return _isStuckOutOfView; }
    // Forgets every car (the scene or the track changed, or the camera was switched).
    void Forget();

  private:
    struct Watch {
        const zrv::Vehicle* Vehicle = nullptr;
        // Game times; negative: not so.
        double StillSince = -1.0;
        double AirborneSince = -1.0;
        double LastTap = -1.0e9;
        double OutOfViewSince = -1.0;
    };

    // The watch kept for `vehicle`, or a fresh one.
    Watch WatchOf(const zrv::Vehicle& vehicle) const;
    [[nodiscard]] bool IsStuck(const Watch& watch, double now) const;
    // Where the camera shows `vehicle`; false when it is not on screen.
    [[nodiscard]] bool ScreenPosition(const engine::Camera& camera, const zrv::Vehicle& vehicle,
                                      engine::Vector2& point);
    void Tap(engine::PointerInput& pointer, engine::Vector2 point, Watch& watch, double now,
             AutoplayCounters& counters);
    double NextBoostDelay();

    std::array<Watch, MAX_WATCHED> _watches{};
    std::array<Watch, MAX_WATCHED> _scratch{};
    size_t _watchCount = 0;
    uint32_t _terrainMask = 0;
    std::mt19937_64 _random;
    double _nextBoostTime = -1.0;
    bool _isStuckOutOfView = false;
};

}  // namespace app
