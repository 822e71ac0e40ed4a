/*
 * Checks that a track's finish-line effect is on exactly while the experience booster runs. The
 * state reaches a track by two routes: signals on the bus for changes, and the remaining time
 * reported by the game services for a track created midway. Tests set the services before creating
 * a track and fire signals after it.
 */
#include "world/Location.h"

#include <gtest/gtest.h>

#include "common/Signals.h"
#include "engine/core/Engine.h"
#include "engine/di/Container.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "support/WorldTestSupport.h"
#include "world/VehicleSignals.h"

namespace {

using zrv::BoosterType;

// A track with only its finish-line effect, created through the container like the manager does.
class LocationEffect : public ::testing::Test {
  protected:
    LocationEffect() : _scene("Main"), _container(_scene) {
        // The signals are declared and the services bound before a track is created, because the
        // container injects it on creation.
        _bus.DeclareSignal<zrv::BoosterStateChangedSignal>();
        _bus.DeclareSignal<zrv::FinishLineCrossedSignal>();
        _container.BindInstance(_bus);
        _container.BindInstance<zrv::IVehicleGameServices>(_services);
        _scene.Awaken();
    }

    zrv::Location& Create() {
        const engine::Template track{"Track", [](engine::GameObject& root) {
                                         engine::GameObject& effect =
                                             root.GetScene().CreateObject("Effect", &root);
                                         // The first argument is null, so the track has an effect
                                         // but no finish line. The effect is a child of the root
                                         // and goes with it.
                                         root.AddComponent<zrv::Location>().SetFinishLine(nullptr, &effect);
                                     }};
        return *_container.InstantiateTemplate(track).GetComponent<zrv::Location>();
    }

    void Fire(BoosterType type, bool isActive) { _bus.Fire(zrv::BoosterStateChangedSignal{type, isActive}); }

    engine::Engine _engine;
    // The bus is declared before the scene, so it outlives the tracks that listen to it.
    engine::SignalBus _bus;
    engine::Scene _scene;
    engine::Container _container;
    zrv_test::FakeGameServices _services;
};

TEST_F(LocationEffect, FollowsTheExperienceBoosterOnly) {
    zrv::Location& location = Create();
    engine::GameObject& effect = *location.FinishLineEffect();
    EXPECT_FALSE(effect.IsActiveSelf());

    Fire(BoosterType::Reward, true);
    Fire(BoosterType::Cars, true);
    EXPECT_FALSE(effect.IsActiveSelf());

    Fire(BoosterType::Experience, true);
    EXPECT_TRUE(effect.IsActiveSelf());
    // The effect is on at this point, so an end signal for another booster would show up if the
    // type were ignored.
    Fire(BoosterType::Durability, false);
    EXPECT_TRUE(effect.IsActiveSelf());
    Fire(BoosterType::Experience, false);
    EXPECT_FALSE(effect.IsActiveSelf());
}

TEST_F(LocationEffect, TrackCreatedWhileTheBoosterRunsShowsItFromTheStart) {
    // No signal is fired in this test; the remaining time alone must switch the effect on.
    _services.ExperienceSeconds = 600.0f;
    zrv::Location& location = Create();
    EXPECT_TRUE(location.FinishLineEffect()->IsActiveSelf());

    // Another booster running says nothing about this effect.
    _services.ExperienceSeconds = 0.0f;
    _services.DurabilitySeconds = 600.0f;
    EXPECT_FALSE(Create().FinishLineEffect()->IsActiveSelf());
}

TEST_F(LocationEffect, PutAwayTrackKeepsItsEffectInStep) {
    zrv::Location& location = Create();
    location.GetGameObject().SetActive(false);
    Fire(BoosterType::Experience, true);
    // The parent is inactive, so the effect's own flag is read and not its state in the hierarchy.
    // Signals must reach the track even while it is put away.
    EXPECT_TRUE(location.FinishLineEffect()->IsActiveSelf());
    Fire(BoosterType::Experience, false);
    location.GetGameObject().SetActive(true);
    EXPECT_FALSE(location.FinishLineEffect()->IsActiveSelf());
}

}  // namespace
