/*
 * Turns the running game into per-track counters by two routes that meet in `_entries`. An
 * end-of-frame hook runs Sample, which first drops a dead scene and attaches to a new one, then
 * charges the time since the last sample to the track being shown. Between samples, signal
 * handlers add laps, losses and rescues to the entry of the vehicle's own track. Entries outlive
 * scenes: Detach clears their pointers but keeps the counters, and EntryFor binds them again by
 * track name.
 */
#include "app/headless/TrackStatistics.h"

#include <algorithm>

#include "common/Signals.h"
#include "economy/ActualGameState.h"
#include "engine/core/Engine.h"
#include "engine/di/Container.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "world/IVehicleAI.h"
#include "world/Location.h"
#include "world/LocationsManager.h"
#include "world/Vehicle.h"
#include "world/VehicleSignals.h"

namespace app {

namespace {
// Room for a full track and its dying vehicles without growing during a run.
constexpr size_t KNOWN_VEHICLES_CAPACITY = 64;
}  // namespace

TrackStatistics::TrackStatistics(engine::Engine& engine) : _engine(engine) {
    _entries.reserve(8);
    _frameHook = _engine.AddEndOfFrameHook([this] { Sample(); });
}

TrackStatistics::~TrackStatistics() {
    // Members are destroyed in reverse order, so `_entries` would go before `_subscriptions`.
    // Detach drops the signal handlers while the entries they write to still exist.
    Detach();
}

void TrackStatistics::Attach(engine::Scene& scene, engine::Container& container) {
    auto* bus = container.TryResolve<engine::SignalBus>();
    const auto* locations = scene.FindComponent<zrv::LocationsManager>();
    // Without both of these `_locations` stays null, and Sample takes that as nothing to measure.
    if (bus == nullptr || locations == nullptr) {
        return;
    }
    _locations = locations;
    _gameState = container.TryResolve<zrv::ActualGameState>();
    // Restarting the clock here keeps the time before this scene was attached from being charged
    // to a track.
    _lastSampleTime = _engine.Time();
    _subscriptions.push_back(bus->Subscribe<zrv::FinishLineCrossedSignal>(
        [this](const zrv::FinishLineCrossedSignal& signal) { OnFinishLineCrossed(signal); }));
    _subscriptions.push_back(bus->Subscribe<zrv::VehicleDestroyedSignal>(
        [this](const zrv::VehicleDestroyedSignal& signal) { OnVehicleDestroyed(signal); }));
    _subscriptions.push_back(bus->Subscribe<zrv::VehicleRescuedSignal>(
        [this](const zrv::VehicleRescuedSignal& signal) { OnVehicleRescued(signal); }));
}

void TrackStatistics::Detach() {
    _subscriptions.clear();
    _locations = nullptr;
    _gameState = nullptr;
    _scene.Forget();
    // The tracks and vehicles of that scene are gone; a rebuilt scene makes new ones.
    for (Entry& entry : _entries) {
        // Stats stay as they are. The null pointer marks the entry as free to be bound by name,
        // and with `Known` empty the vehicles of the next scene count as spawns.
        entry.Location = nullptr;
        entry.Known.clear();
    }
}

TrackStatistics::Entry& TrackStatistics::EntryFor(const zrv::Location& location) {
    for (Entry& entry : _entries) {
        if (entry.Location == &location) {
            return entry;
        }
    }
    for (Entry& entry : _entries) {
        // Only an unbound entry may be taken by name, so two live tracks that share a name keep
        // separate counters.
        if (entry.Location == nullptr && entry.Stats.Name == location.LocationName) {
            entry.Location = &location;
            return entry;
        }
    }
    // Growing the vector can move all entries, so a reference from an earlier call must not be
    // used after this one.
    Entry& entry = _entries.emplace_back();
    entry.Stats.Name = location.LocationName;
    entry.Location = &location;
    entry.Known.reserve(KNOWN_VEHICLES_CAPACITY);
    return entry;
}

TrackStatistics::Entry* TrackStatistics::EntryOf(const zrv::Vehicle* vehicle) {
    // A signal without a vehicle or a track, or one heard while detached, is dropped without being
    // counted.
    if (vehicle == nullptr || vehicle->Location() == nullptr || _locations == nullptr) {
        return nullptr;
    }
    return &EntryFor(*vehicle->Location());
}

void TrackStatistics::Sample() {
    // This must come before the check below: Attach appends to `_subscriptions` and overwrites
    // `_locations`, so the old scene's handlers and pointers have to be gone first.
    if (!_scene.IsAlive() && _locations != nullptr) {
        Detach();
    }
    bool isNew = false;
    engine::Container* container = _scene.Check(_engine.ActiveScene(), isNew);
    if (isNew) {
        Attach(*_engine.ActiveScene(), *container);
    }
    if (_locations == nullptr) {
        return;
    }
    const double now = _engine.Time();
    const auto dt = now - _lastSampleTime;
    _lastSampleTime = now;

    // Tracks that are not shown get only their vehicle count refreshed; spawns and times further
    // down go to the current track alone.
    for (Entry& entry : _entries) {
        if (entry.Location != nullptr) {
            entry.Stats.Vehicles = entry.Location->ActiveVehicles.size();
        }
    }
    const zrv::Location* current = _locations->CurrentLocation();
    if (current == nullptr) {
        return;
    }
    Entry& entry = EntryFor(*current);
    const std::vector<zrv::Vehicle*>& vehicles = current->ActiveVehicles;
    entry.Stats.Vehicles = vehicles.size();
    entry.Stats.TrackSeconds += dt;
    int living = 0;
    // This needs a pass of its own, because a queued car can stand earlier in the list than the
    // car holding at the merge.
    bool isAnyHolding = false;
    for (const zrv::Vehicle* vehicle : vehicles) {
        isAnyHolding = isAnyHolding || (vehicle->IsAlive() && vehicle->AI().IsHolding());
    }
    // A vehicle that left the list without a destroyed signal is no longer one of this track's.
    std::erase_if(entry.Known, [&](const zrv::Vehicle* known) {
        // The known pointers are compared by address and not followed, so an object that no longer
        // exists does no harm here.
        return std::find(vehicles.begin(), vehicles.end(), known) == vehicles.end();
    });
    for (const zrv::Vehicle* vehicle : vehicles) {
        if (std::find(entry.Known.begin(), entry.Known.end(), vehicle) == entry.Known.end()) {
            entry.Known.push_back(vehicle);
            ++entry.Stats.Spawned;
        }
        if (!vehicle->IsAlive()) {
            continue;
        }
        ++living;
        // Each living car adds the whole step: 3 cars over 2 seconds give 6 vehicle seconds, and
        // with 2 track seconds a mean of 3.
        entry.Stats.VehicleSeconds += dt;
        // A slow car in its first seconds still adds to the vehicle seconds above, but to neither
        // waiting nor stuck time.
        if (vehicle->IsOnStart() || vehicle->AI().Velocity() >= STUCK_SPEED) {
            continue;
        }
        // A joining car waiting at the merge, or queued on the lead-in behind one, is not stuck.
        if (vehicle->AI().IsHolding() || (isAnyHolding && vehicle->AI().IsOnStartingPath())) {
            entry.Stats.WaitingSeconds += dt;
        } else {
            entry.Stats.StuckSeconds += dt;
        }
    }
    if (_gameState != nullptr) {
        entry.Stats.Target = _gameState->ActualCarsLevel().Value();
        // Stored once: after that the value is no longer negative, so a later rise of the level or
        // loss of cars leaves it alone. With a target of 5, a fifth living car seen at 42 track
        // seconds stores 42. A target of 0 is left out, as an empty track would meet it at once.
        if (entry.Stats.SecondsToTarget < 0.0 && entry.Stats.Target > 0 && living >= entry.Stats.Target) {
            entry.Stats.SecondsToTarget = entry.Stats.TrackSeconds;
        }
    }
}

void TrackStatistics::OnFinishLineCrossed(const zrv::FinishLineCrossedSignal& signal) {
    if (Entry* entry = EntryOf(signal.Vehicle)) {
        ++entry->Stats.Laps;
    }
}

void TrackStatistics::OnVehicleDestroyed(const zrv::VehicleDestroyedSignal& signal) {
    if (Entry* entry = EntryOf(signal.Vehicle)) {
        ++entry->Stats.Destroyed;
        // The pool may hand the same object out again in this frame: that is a new life.
        std::erase(entry->Known, signal.Vehicle);
    }
}

void TrackStatistics::OnVehicleRescued(const zrv::VehicleRescuedSignal& signal) {
    if (Entry* entry = EntryOf(signal.Vehicle)) {
        ++entry->Stats.Rescues;
    }
}

std::vector<TrackStatistics::Track> TrackStatistics::Tracks() const {
    std::vector<Track> tracks;
    tracks.reserve(_entries.size());
    for (const Entry& entry : _entries) {
        tracks.push_back(entry.Stats);
    }
    return tracks;
}

void TrackStatistics::FillReport(nlohmann::ordered_json& report) const {
    // Made an array from the start, so a run that showed no track reports an empty list instead of
    // null.
    nlohmann::ordered_json tracks = nlohmann::ordered_json::array();
    for (const Entry& entry : _entries) {
        const Track& t = entry.Stats;
        // The JSON library reads a list of pairs that each begin with a string as an object, and
        // the ordered type keeps the keys in this order. A target that was not reached is written
        // as null, so the internal -1 cannot be taken for a time.
        tracks.push_back(
            {{"name", t.Name},
             {"laps", t.Laps},
             {"vehicles", t.Vehicles},
             {"spawned", t.Spawned},
             {"destroyed", t.Destroyed},
             {"rescues", t.Rescues},
             {"vehicle_seconds", t.VehicleSeconds},
             {"stuck_seconds", t.StuckSeconds},
             {"waiting_seconds", t.WaitingSeconds},
             {"track_seconds", t.TrackSeconds},
             {"mean_vehicles", t.MeanVehicles()},
             {"laps_per_vehicle_minute", t.LapsPerVehicleMinute()},
             {"target", t.Target},
             {"seconds_to_target", t.SecondsToTarget < 0.0 ? nlohmann::ordered_json()
                                                           : nlohmann::ordered_json(t.SecondsToTarget)}});
    }
    report["tracks"] = std::move(tracks);
}

}  // namespace app
