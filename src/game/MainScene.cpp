/*
 * Assembles the main scene in code, in a fixed sequence: objects, bindings, injection,
 * initialisation. The Build helpers each create one part of the scene and record it in a shared
 * GameSceneReferences, which the scene keeps and GameInstaller then reads to bind the objects. An
 * object the installer needs must therefore be created and recorded before the container is set
 * up, and anything a component needs at initialisation must be set before the last call.
 */
#include "game/MainScene.h"

#include <memory>
#include <optional>
#include <vector>

#include "economy/ActualGameState.h"
#include "economy/GameController.h"
#include "economy/OfflineGameController.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/di/Container.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayoutLoader.h"
#include "game/DeviceServices.h"
#include "game/GameInstaller.h"
#include "game/GameSceneReferences.h"
#include "game/GameSettingsInstaller.h"
#include "services/AudioManager.h"
#include "services/GameEffects.h"
#include "services/NotificationsController.h"
#include "ui/UiManager.h"
#include "ui/UiViewPrefabs.h"
#include "ui/hud/HUDController.h"
#include "world/LocationsManager.h"
#include "world/track/TrackLoader.h"

namespace zrv {
namespace {

// The higher number is drawn on top, so windows cover the HUD. The gap between 0 and 10 leaves
// room for another canvas in between.
constexpr int HUD_CANVAS_SORT_ORDER = 0;
constexpr int WINDOWS_CANVAS_SORT_ORDER = 10;

// A screen-space canvas over the whole window, laid out for a 1080 x 1920 portrait screen.
engine::GameObject& CreateScreenCanvas(engine::Scene& scene, const char* name, int sortOrder) {
    engine::GameObject& canvas = scene.CreateObject(name);
    engine::Canvas& canvasWidget = canvas.AddComponent<engine::Canvas>();
    canvasWidget.SetReferenceResolution(engine::Vector2(1080.0f, 1920.0f));
    canvasWidget.SetSortOrder(sortOrder);
    canvas.AddComponent<engine::RectTransform>().Stretch();
    return canvas;
}

void BuildAudio(engine::Scene& scene, GameSceneReferences& references) {
    AudioManager& audio = scene.CreateObject("AudioManager").AddComponent<AudioManager>();
    const engine::AudioClipLibrary clips = engine::AudioClipLibrary::Load();
    // The clips are looked up by name and assigned straight after the component is created, so
    // they are in place before injection and initialisation.
    audio.SpeedBoostSounds = clips.GetAll({"speed_boost_1", "speed_boost_2"});
    audio.WindowSounds = clips.GetAll({"window_1", "window_2"});
    audio.UpgradeSound = clips.Get("upgrade");
    audio.BoosterSound = clips.Get("booster");
    audio.LocationMusic = clips.GetAll(
        {"location_music_1", "location_music_2", "location_music_3", "location_music_4", "location_music_5"});
    references.AudioManager = &audio;
}

void BuildWindows(engine::Scene& scene, GameSceneReferences& references) {
    engine::GameObject& canvas = CreateScreenCanvas(scene, "WindowsCanvas", WINDOWS_CANVAS_SORT_ORDER);
    // The position in this list matters: BottomCanvas is layer 0 and TopCanvas layer 1, and
    // UiManager receives them in that order. The scene owns the objects; the list just points to
    // them.
    std::vector<engine::GameObject*> layers;
    for (const char* name : {"BottomCanvas", "TopCanvas"}) {
        engine::GameObject& layer = scene.CreateObject(name, &canvas);
        layer.AddComponent<engine::RectTransform>().Stretch();
        layers.push_back(&layer);
    }
    UiManager& manager = scene.CreateObject("UiManager").AddComponent<UiManager>();
    // Prefabs and layers are both handed over here, well before the container initialises anything
    // that might open a window.
    manager.SetViewPrefabs(UiViewPrefabs::LoadShipped());
    manager.SetTransforms(std::move(layers));
    references.UiManager = &manager;
}

// The heads-up display on a screen-space canvas of its own, drawn below the windows.
void BuildHud(engine::Scene& scene, GameSceneReferences& references) {
    engine::GameObject& canvas = CreateScreenCanvas(scene, "HUDCanvas", HUD_CANVAS_SORT_ORDER);
    // Without its layout (an error line already said why) the HUD is an empty object that reports what it
    // lacks and stays inert.
    std::optional<engine::Template> layout = engine::UiLayoutLoader::Load("HUD");
    // Both branches give a reference to an object in the scene under the same canvas, so the code
    // after this need not know whether the layout was loaded.
    engine::GameObject& root =
        layout ? scene.Instantiate(*layout, &canvas) : scene.CreateObject("HUD", &canvas);
    // The pointer is set with or without a layout, so in a scene built here GameInstaller finds a
    // HUD to bind.
    references.HUD = &HUDController::AddTo(root);
}

}  // namespace

void MainScene::Build(engine::Scene& scene, engine::Engine& engine, DeviceServices& device,
                      PortfolioManager& portfolio, engine::SettingsStore& settings) {
    // The struct is shared with the scene because it has to last longer than this function; a
    // local one would be gone once Build returns.
    auto references = std::make_shared<GameSceneReferences>();
    references->Engine = &engine;
    references->Device = &device;
    references->Portfolio = &portfolio;
    references->Settings = &settings;
    scene.Keep(references);

    // The scene's single objects, as the scene description places them.
    BuildAudio(scene, *references);
    BuildWindows(scene, *references);
    BuildHud(scene, *references);
    references->GameEffects = &scene.CreateObject("GameEffects").AddComponent<GameEffects>();
    LocationsManager& locations = scene.CreateObject("LocationsManager").AddComponent<LocationsManager>();
    // The tracks are loaded into the manager before the container exists, so services find the
    // list filled when they are initialised.
    locations.Locations = TrackLoader::LoadAll();
    references->LocationsManager = &locations;
    engine::GameObject& mainCamera = scene.CreateObject("Main Camera");
    // The camera sits 60 units up and 60 back from the origin it looks at, which gives a view 45
    // degrees downwards from about 85 units away.
    mainCamera.GetTransform().SetPosition(engine::Vector3(0.0f, 60.0f, -60.0f));
    mainCamera.GetTransform().LookAt(engine::Vector3(0.0f, 0.0f, 0.0f));
    references->MainCamera = &mainCamera.AddComponent<engine::Camera>();
    GameController& controller = scene.CreateObject("GameController").AddComponent<GameController>();
    // The controller and the container binding share this one camera, so a replacement has to be
    // set in both places.
    controller.MainCamera = references->MainCamera;
    references->GameController = &controller;
    // This controller and the offline one below are not recorded in the references, so the
    // installers do not bind them as instances.
    scene.CreateObject("NotificationsController").AddComponent<NotificationsController>();
    OfflineGameController& offline =
        scene.CreateObject("OfflineGameController").AddComponent<OfflineGameController>();

    engine::Container& container = engine::Container::CreateFor(scene);
    GameSettingsInstaller::InstallBindings(container);
    // The installer reads the references while binding, so this cannot move above any of the
    // object creation.
    GameInstaller installer(*references);
    installer.InstallBindings(container);

    // The offline payout reads the derived values of the current location.
    OfflineGameController::Hooks hooks;
    // The container is captured by reference and asked only when the hook is called. Resolving
    // ActualGameState right here would request it ahead of InjectScene and Initialize. The
    // container must stay alive as long as the hooks can be called.
    hooks.FinishReward = [&container] {
        return container.Resolve<ActualGameState>().ActualFinishReward().Value();
    };
    hooks.DurabilityValue = [&container] {
        return container.Resolve<ActualGameState>().GetActualDurabilityValue();
    };
    // The hooks are set before Initialize, so the offline controller already has them if it works
    // out a payout during start-up.
    offline.SetHooks(std::move(hooks));

    // Injection comes before initialisation, so code run by Initialize can rely on the scene's
    // components having their dependencies.
    container.InjectScene();
    container.Initialize();
}

}  // namespace zrv
