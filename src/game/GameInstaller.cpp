/*
 * Fills the main scene's container from the objects MainScene has built and the services the
 * process provides. Objects that exist already are bound by reference and stay owned by the scene
 * or the application, while the services bound by type alone are left for the container to create.
 * Apart from the HUD, the references are dereferenced without a check, so they must all be set
 * before InstallBindings is called.
 */
#include "game/GameInstaller.h"

#include <memory>
#include <optional>

#include "common/Signals.h"
#include "economy/ActualGameState.h"
#include "economy/BoostersManager.h"
#include "economy/GameController.h"
#include "economy/UpgradesManager.h"
#include "engine/core/Engine.h"
#include "engine/di/Container.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "engine/storage/SettingsStore.h"
#include "engine/time/Scheduler.h"
#include "game/DeviceServices.h"
#include "game/GameSceneReferences.h"
#include "game/VehicleGameServices.h"
#include "game/VehicleLocations.h"
#include "portfolio/PortfolioManager.h"
#include "services/AudioManager.h"
#include "services/GameEffects.h"
#include "services/RewardedAdsController.h"
#include "ui/GameWindows.h"
#include "ui/UiManager.h"
#include "ui/hud/HUDController.h"
#include "ui/tutorial/TutorialController.h"
#include "ui/worldspace/FlyOffText.h"
#include "ui/worldspace/FlyOffTextController.h"
#include "ui/worldspace/FlyOffTextTemplate.h"
#include "world/LocationsManager.h"
#include "world/PlayerActionsController.h"
#include "world/VehicleAI.h"
#include "world/VehiclePoolsInstaller.h"
#include "world/VehicleSignals.h"

namespace zrv {

// The struct is held by reference, not copied, so it has to outlive the installer, and pointers
// filled in after construction are still seen.
GameInstaller::GameInstaller(const GameSceneReferences& references) : _references(references) {}

void GameInstaller::InstallBindings(engine::Container& container) {
    BindInstancesAndServices(container);
    BindFactoriesAndPools(container);
    BindSignals(container);
}

void GameInstaller::BindInstancesAndServices(engine::Container& container) {
    // The engine the scene runs on, and the parts of it services use.
    engine::Engine& engine = *_references.Engine;
    container.BindInstance(engine);
    container.BindInstance(engine.GetScheduler());
    container.BindInstance(engine.Pointer());
    container.BindInstance(engine.Scenes());
    container.BindInstance(*_references.Settings);
    // Device services of the process, as the platform hands them to the scene.
    DeviceServices& device = *_references.Device;
    // All seven device services are dereferenced here, so each pointer in DeviceServices must be
    // set; the GameApplication constructor does that. They are bound by interface, which keeps
    // scene code the same whether the clock behind it is the virtual or the system one.
    container.BindInstance<engine::IDeviceClock>(*device.Clock);
    container.BindInstance<engine::IAnalyticsService>(*device.Analytics);
    container.BindInstance<engine::IAttributionService>(*device.Attribution);
    container.BindInstance<engine::IUrlOpener>(*device.UrlOpener);
    container.BindInstance<engine::IRewardedAdService>(*device.Ads);
    container.BindInstance<engine::INotificationService>(*device.Notifications);
    container.BindInstance<engine::IAudioBackend>(*device.Audio);
    // The player portfolio lives for the whole process; the scene reaches it through the container.
    container.BindInstance(*_references.Portfolio);

    // The scene's single objects.
    container.BindInstance<GameController, IActiveCameraSource>(*_references.GameController);
    container.BindInstance(*_references.UiManager);
    container.BindInstance(*_references.GameEffects);
    container.BindInstance(*_references.LocationsManager);
    container.BindInstance(*_references.MainCamera);
    // One object is bound under two types: the class for code that needs all of it and the
    // interface for code that needs just the music. GameController above is bound the same way.
    container.BindInstance<AudioManager, ILocationMusic>(*_references.AudioManager);
    // The HUD is the one reference that may be null. Whatever asks for it must then cope with the
    // binding being absent.
    if (_references.HUD != nullptr) {
        container.BindInstance(*_references.HUD);
    }

    // These two services get explicit and different orders, -10 and -8, so their initialisation
    // relative to each other does not rest on the sequence of the BindSingle calls below. Keep the
    // two values apart when adding an order.
    container.BindExecutionOrder<UpgradesManager>(-10);
    container.BindExecutionOrder<ActualGameState>(-8);
    container.BindSingle<UpgradesManager>();
    container.BindSingle<ActualGameState>();
    container.BindSingle<BoostersManager>();
    container.BindSingle<PlayerActionsController>();
    // Class and interface are bound together here, as for GameWindows and the two vehicle services
    // below, so both requests lead to one object rather than two with separate state.
    container.BindSingle<RewardedAdsController, IAdsController>();
    container.BindSingle<FlyOffTextController>();
    container.BindSingle<TutorialController>();
    container.BindSingle<GameWindows, IGameWindows>();

    // What vehicles read of the economy and the tracks.
    container.BindSingle<VehicleGameServices, IVehicleGameServices>();
    container.BindSingle<VehicleLocations, IVehicleLocations>();
}

void GameInstaller::BindFactoriesAndPools(engine::Container& container) {
    // The pools installer receives VehicleAI::AddTo as a function pointer, so the choice of
    // component is made here and not in the installer.
    VehiclePoolsInstaller::Install(container, &VehicleAI::AddTo);
    // Without a usable template there is no fly-off pool; the controller then shows nothing.
    if (std::optional<engine::Template> flyOffText = FlyOffTextTemplate::LoadShipped()) {
        // The template is moved into the pool's settings and must not be used after this call. The
        // factory is bound in the same branch, so pool and factory are either both present or both
        // absent.
        engine::BindPool<FlyOffText::FlyOffDamagePool>(
            container, {std::move(*flyOffText), FlyOffText::INITIAL_POOL_SIZE, FlyOffText::POOL_GROUP});
        container.BindSingle<FlyOffText::Factory>();
    }
}

void GameInstaller::BindSignals(engine::Container& container) {
    // The bus first; the scene keeps it alive for as long as its subscribers.
    auto bus = std::make_shared<engine::SignalBus>();
    container.GetScene().Keep(bus);
    // The container gets a plain reference. The scene's share from Keep is what stops the bus from
    // being destroyed when the local pointer goes out of scope at the end of this function.
    container.BindInstance<engine::SignalBus>(*bus);

    bus->DeclareSignal<FinishLineCrossedSignal>();
    bus->DeclareSignal<VehicleDestroyedSignal>();
    bus->DeclareSignal<BoosterStateChangedSignal>();
    bus->DeclareSignal<UpgradeSignal>();
    bus->DeclareSignal<GamePausedSignal>();
    // The signals from here on pass `true` to DeclareSignal, while the five above take its
    // default. A new signal needs a deliberate choice between the two groups.
    bus->DeclareSignal<LocationChangedSignal>(true);
    bus->DeclareSignal<CameraChangedSignal>(true);
    bus->DeclareSignal<LevelUpSignal>(true);
    bus->DeclareSignal<VehicleBoostedSignal>(true);
    bus->DeclareSignal<VehicleRescuedSignal>(true);
}

}  // namespace zrv
