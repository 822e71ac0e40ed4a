#pragma once

#include "app/headless/MainSceneWatch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/EngineFwd.h"
#include "engine/reactive/Subscription.h"

namespace zrv {
class ActualGameState;
class Location;
class LocationsManager;
class Vehicle;
struct FinishLineCrossedSignal;
struct VehicleDestroyedSignal;
struct VehicleRescuedSignal;
}  // namespace zrv

namespace app {

// Per-track counters of a run, for the report's "tracks": laps, spawns, losses, rescues, vehicle time
// and the time vehicles spend stuck. Listens to the running scene's signals and samples the current
// track's vehicles at the end of every frame; follows the game onto a rebuilt main scene. Keeps no scene
// pointer past its scene, so the report can be written after the game has shut down. Main thread.
class TrackStatistics {
  public:
    // Slower than this (m/s) a living vehicle past its first seconds (Vehicle::IsOnStart) counts as stuck.
    static constexpr float STUCK_SPEED = 0.1f;

    struct Track {
        std::string Name;
        // Finish-line crossings, the joining one of every car included.
        uint64_t Laps = 0;
        // On the track at the last sample, dying ones included.
        uint64_t Vehicles = 0;
        uint64_t Spawned = 0;
        uint64_t Destroyed = 0;
        uint64_t Rescues = 0;
        double VehicleSeconds = 0.0;
        double StuckSeconds = 0.0;
        // Joining cars standing at the merge (or queued behind one) while the lap goes by.
        double WaitingSeconds = 0.0;
        // Time this track was the one shown.
        double TrackSeconds = 0.0;
        // The cars level (with the cars booster) at the last sample, and the track time at which the
        // living cars first reached it (negative until they have).
        int Target = 0;
        double SecondsToTarget = -1.0;

        // Time average of the living cars while the track was shown.
        double MeanVehicles() const { return TrackSeconds > 0.0 ? VehicleSeconds / TrackSeconds : 0.0; }
        // Finish-line crossings per minute of one car's driving: what each car earns.
        double LapsPerVehicleMinute() const {
            return VehicleSeconds > 0.0 ? static_cast<double>(Laps) * 60.0 / VehicleSeconds : 0.0;
        }
    };

    explicit TrackStatistics(engine::Engine& engine);
    ~TrackStatistics();
    TrackStatistics(const TrackStatistics&) = delete;
    TrackStatistics& operator=(const TrackStatistics&) = delete;

    // Tracks in the order they were first shown.
    std::vector<Track> Tracks() const;
    // Adds "tracks": one object per track shown during the run.
    void FillReport(nlohmann::ordered_json& report) const;

    // Called at the end of every frame; public for tests that step the engine by hand.
    void Sample();

  private:
    struct Entry {
        Track Stats;
        // Valid while the scene it was seen in lives.
        const zrv::Location* Location = nullptr;
        // The vehicle lives on this track seen so far; a vehicle missing here is a new spawn.
        std::vector<const zrv::Vehicle*> Known;
    };

    void Attach(engine::Scene& scene, engine::Container& container);
    void Detach();
    Entry* EntryOf(const zrv::Vehicle* vehicle);
    Entry& EntryFor(const zrv::Location& location);
    void OnFinishLineCrossed(const zrv::FinishLineCrossedSignal& signal);
    void OnVehicleDestroyed(const zrv::VehicleDestroyedSignal& signal);
    void OnVehicleRescued(const zrv::VehicleRescuedSignal& signal);

    engine::Engine& _engine;
    engine::Subscription _frameHook;
    MainSceneWatch _scene;
    const zrv::LocationsManager* _locations = nullptr;
    // The cars level of the running game; null in a scene without one.
    zrv::ActualGameState* _gameState = nullptr;
    std::vector<engine::Subscription> _subscriptions;
    std::vector<Entry> _entries;
    double _lastSampleTime = 0.0;
};

}  // namespace app
