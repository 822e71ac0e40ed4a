// A frame of the running game on a full track allocates nothing on the heap: 25 cars driven by their AI,
// the physics step with its collisions, every per-frame watcher, tick and timer of the game, the camera.
// Frames in which something happens (a finish-line crossing, a car boosted, rescued, spawned or removed, a
// level-up or upgrade, a log line, a save, a car dying, falling off or put back on the track) may allocate
// for the texts, pooled objects, timers, rebuilt body shapes or the save's snapshot that come with it;
// those frames and the two after them are not counted.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/Signals.h"
#include "engine/log/Log.h"
#include "engine/signals/SignalBus.h"
#include "portfolio/PortfolioManager.h"
#include "support/AllocationCounter.h"
#include "support/RunningGame.h"
#include "support/TempDirectory.h"
#include "ui/UiManager.h"
#include "ui/hud/HUDController.h"
#include "world/IVehicleAI.h"
#include "world/Vehicle.h"
#include "world/VehicleSignals.h"

namespace {

constexpr int CARS = 25;
// A late game: sturdy enough cars that collisions rarely destroy one on a crowded track.
constexpr int DURABILITY_LEVEL = 6;
constexpr int AFTERMATH_FRAMES = 2;

// Counts what happens in the game, without allocating when it counts. Log lines come from the save
// thread too.
class Happenings : public engine::ILogSink {
  public:
    explicit Happenings(engine::SignalBus& bus) {
        _subscriptions.push_back(bus.SubscribeNoArgs<zrv::FinishLineCrossedSignal>([this] { ++_count; }));
        _subscriptions.push_back(bus.SubscribeNoArgs<zrv::VehicleDestroyedSignal>([this] { ++_count; }));
        _subscriptions.push_back(bus.SubscribeNoArgs<zrv::VehicleBoostedSignal>([this] { ++_count; }));
        _subscriptions.push_back(bus.SubscribeNoArgs<zrv::VehicleRescuedSignal>([this] { ++_count; }));
        _subscriptions.push_back(bus.SubscribeNoArgs<zrv::BoosterStateChangedSignal>([this] { ++_count; }));
        _subscriptions.push_back(bus.SubscribeNoArgs<zrv::UpgradeSignal>([this] { ++_count; }));
        _subscriptions.push_back(bus.SubscribeNoArgs<zrv::LevelUpSignal>([this] { ++_count; }));
        _subscriptions.push_back(bus.SubscribeNoArgs<zrv::CameraChangedSignal>([this] { ++_count; }));
        engine::Log::AddSink(this);
    }
    ~Happenings() override { engine::Log::RemoveSink(this); }
    Happenings(const Happenings&) = delete;
    Happenings& operator=(const Happenings&) = delete;

    void Write(const engine::LogEntry& /*entry*/) override { ++_count; }
    uint64_t Count() const { return _count.load(); }

  private:
    std::atomic<uint64_t> _count{0};
    std::vector<engine::Subscription> _subscriptions;
};

// What each car of the track is doing, in a form that compares without allocating: a car that dies, falls
// below the line (it dies again every frame there), is put back on the track or becomes solid again
// changes its body's colliders or starts timers.
struct CarStates {
    static constexpr size_t CAPACITY = 64;
    std::array<const zrv::Vehicle*, CAPACITY> Cars{};
    std::array<uint8_t, CAPACITY> Flags{};

    static CarStates Of(const std::vector<zrv::Vehicle*>& cars) {
        CarStates states;
        for (size_t i = 0; i < cars.size() && i < CAPACITY; ++i) {
            const zrv::Vehicle& car = *cars[i];
            states.Cars[i] = &car;
            states.Flags[i] = static_cast<uint8_t>(
                (car.IsAlive() ? 1 : 0) | (car.AI().IsInvulnerable() ? 2 : 0) |
                (car.GetGameObject().GetTransform().Position().y < zrv::Vehicle::FALL_HEIGHT ? 4 : 0));
        }
        return states;
    }
    bool operator==(const CarStates&) const = default;
};

TEST(GameFrameAllocationTest, AFullTrackRunsItsQuietFramesWithoutHeapAllocation) {
    support::TempDirectory directory;
    zrv_test::RunningGame game(directory.Path());
    game.SetCarsLevel(CARS, DURABILITY_LEVEL);
    game.StartMainScene();
    // One spawn every 2 s at best: fill the track, with a player who clears the jams that block the spawn
    // point; then let the pools, buffers and the first laps settle.
    for (int i = 0; i < 50 * 200 && game.Vehicles().size() < CARS; ++i) {
        if (i % 50 == 0) {
            game.RescueStuckCars();
        }
        game.Frames(1, 0.02f);
    }
    ASSERT_EQ(game.Vehicles().size(), static_cast<size_t>(CARS));
    // Past the first investment offer, a minute into the scene, which sets up the repeating offers.
    game.Frames(60 * 30);

    Happenings happenings(game.Container().Resolve<engine::SignalBus>());
    zrv::PortfolioManager& portfolio = game.Portfolio();
    portfolio.WaitForSave();
    struct Frame {
        uint64_t Allocations = 0;
        bool IsEventful = false;
    };
    std::vector<Frame> frames(60 * 20);
    // What the player sees offered: a booster button on the heads-up display, an open window (an
    // investment offer). Read between frames, where allocations are not counted.
    const zrv::HUDController* hud = game.Container().TryResolve<zrv::HUDController>();
    zrv::UiManager& ui = game.Container().Resolve<zrv::UiManager>();
    auto offers = [&] {
        return std::pair{hud != nullptr ? hud->ShownBoosterButton() : nullptr, ui.OpenElements().size()};
    };
    {
        zrv_test::AllocationCounter counter;
        for (Frame& frame : frames) {
            const auto offersBefore = offers();
            const uint64_t allocationsBefore = counter.Count();
            const uint64_t eventsBefore = happenings.Count();
            const CarStates carsBefore = CarStates::Of(game.Vehicles());
            game.Frames(1);
            if (portfolio.IsSaving()) {
                // A save requested in this frame: its thread's allocations and log lines belong to it.
                portfolio.WaitForSave();
            }
            frame.Allocations = counter.Count() - allocationsBefore;
            frame.IsEventful = happenings.Count() != eventsBefore ||
                               !(CarStates::Of(game.Vehicles()) == carsBefore) || offers() != offersBefore;
        }
    }

    size_t quiet = 0;
    std::ostringstream offenders;
    // The frame before the first was not watched: the first ones may be its aftermath.
    int sinceEvent = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        sinceEvent = frames[i].IsEventful ? 0 : sinceEvent + 1;
        if (sinceEvent <= AFTERMATH_FRAMES) {
            continue;
        }
        ++quiet;
        if (frames[i].Allocations != 0) {
            offenders << " frame " << i << ": " << frames[i].Allocations;
        }
    }
    EXPECT_TRUE(offenders.str().empty()) << "allocations in quiet frames:" << offenders.str();
    // The check means something only if most frames are quiet.
    EXPECT_GT(quiet, frames.size() / 2) << "quiet frames " << quiet << " of " << frames.size();
}

}  // namespace
