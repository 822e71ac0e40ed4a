#pragma once

#include "app/headless/MainSceneWatch.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reactive/Subscription.h"

namespace engine {
class Container;
class Engine;
}  // namespace engine

namespace zrv {
class PortfolioManager;
class UpgradeButton;
}  // namespace zrv

namespace app {

// What a balance designer reads off a run (--progression): money and level sampled densely early and
// sparsely later (about evenly on a logarithmic time axis), every level-up and track opening with its game
// time, the first upgrade, the count of upgrades, every booster and investment granted, and the stretches
// in which none of the four upgrade buttons could be pressed (nothing affordable, or all at their maximum,
// which each stretch notes).
// It only looks: the game's figures are the same with it or without it. Attaches to every new main scene.
class ProgressionRecorder {
  public:
    // Samples come at least this often, and at most this often...
    static constexpr double MIN_SAMPLE_SECONDS = 1.0;
    static constexpr double MAX_SAMPLE_SECONDS = 60.0;
    // ... about this many a tenfold stretch of time in between.
    static constexpr double SAMPLES_PER_DECADE = 140.0;
    // Shorter stretches with nothing affordable are counted but not listed.
    static constexpr double LISTED_STRETCH_SECONDS = 5.0;

    ProgressionRecorder(engine::Engine& engine, double runMinutes);
    ~ProgressionRecorder();
    ProgressionRecorder(const ProgressionRecorder&) = delete;
    ProgressionRecorder& operator=(const ProgressionRecorder&) = delete;

    // After every frame.
    void Update();
    // The progression so far (a stretch still running ends now).
    nlohmann::ordered_json ToJson() const;

  private:
    struct Sample {
        double Seconds = 0.0;
        std::string Money;
        int Level = 0;
        uint64_t Upgrades = 0;
        int Tracks = 0;
    };
    struct Event {
        double Seconds = 0.0;
        std::string What;
        int Level = 0;
    };
    struct Stretch {
        double From = 0.0;
        double To = 0.0;
        // Every upgrade of the track was at its maximum: nothing was left to buy.
        bool IsAllMaxed = false;
    };

    void Attach(engine::Container& container);
    void NoteTracks();
    void TakeSample(double now);
    void CheckAffordable(double now);
    int OpenedTracks() const;

    engine::Engine& _engine;
    MainSceneWatch _scene;
    // The main scene's portfolio, from its container once attached.
    zrv::PortfolioManager* _portfolio = nullptr;
    std::vector<engine::Subscription> _subscriptions;
    std::array<zrv::UpgradeButton*, 4> _buttons{};
    double _nextSample = 0.0;
    int _level = 0;
    int _tracks = 0;
    uint64_t _upgrades = 0;
    double _firstUpgrade = -1.0;
    // Start of the stretch with nothing affordable under way; negative while something is.
    double _unaffordableSince = -1.0;
    bool _isUnaffordableMaxed = false;
    uint64_t _stretchCount = 0;
    Stretch _longest;
    std::vector<Sample> _samples;
    std::vector<Event> _levels;
    std::vector<Event> _trackOpenings;
    std::vector<Event> _boosters;
    std::vector<Event> _investments;
    std::vector<Stretch> _stretches;
};

}  // namespace app
