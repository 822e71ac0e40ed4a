#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "economy/GameController.h"
#include "engine/device/UrlOpener.h"
#include "engine/scene/Camera.h"
#include "engine/storage/DataDirectory.h"
#include "services/GameEffects.h"
#include "support/EconomyTestFixture.h"
#include "ui/hud/HUDController.h"

namespace zrv::testing {

// The main-scene slice the map, settings and cheats windows run in: five locations ("First" shown,
// opening levels 1 to 5 in order), game effects, the game controller and the shipped heads-up display,
// composed as the game does.
// Files the game writes stay in this test's directory. Frames drive this scene by hand.
class WindowsFixture : public EconomyFixture {
  public:
    static constexpr const char* LOCATIONS[] = {"First", "Second", "Third", "Fourth", "Fifth"};
    static constexpr float FRAME = 0.125f;

    WindowsFixture() {
        std::filesystem::create_directories(Directory / "data");
        engine::DataDirectory::Set(Directory / "data");
        Bus.DeclareSignal<CameraChangedSignal>(true);
        Bus.DeclareSignal<LevelUpSignal>(true);
        int openingLevel = 1;
        for (const char* name : LOCATIONS) {
            AddLocation(name);
            LocationRow(name).OpeningLevel = openingLevel++;
        }
        Portfolio->SetLastOpenedLocation(LOCATIONS[0]);
        Effects = &Scene.CreateObject("GameEffects").AddComponent<GameEffects>();
        Container.BindInstance(*Effects);
        Container.BindInstance<engine::IUrlOpener>(Opener);
        Controller = &Scene.CreateObject("GameController").AddComponent<GameController>();
        Controller->MainCamera = &Scene.CreateObject("Main Camera").AddComponent<engine::Camera>();
        Container.BindInstance(*Controller);
        engine::GameObject& canvas = Scene.CreateObject("HUDCanvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::RectTransform>().Stretch();
        if (std::optional<engine::Template> layout = engine::UiLayoutLoader::Load("HUD")) {
            Hud = &HUDController::AddTo(Scene.Instantiate(*layout, &canvas));
            Container.BindInstance(*Hud);
        }
    }
    // One frame of the engine, then this scene's starts, updates and removals.
    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            Engine.Frame(FRAME);
            Scene.RunPendingStarts();
            Scene.RunUpdate(FRAME);
            Scene.ProcessDestroyed();
        }
    }

    GameEffects* Effects = nullptr;
    GameController* Controller = nullptr;
    HUDController* Hud = nullptr;
    engine::UrlOpener Opener{""};
};

}  // namespace zrv::testing
