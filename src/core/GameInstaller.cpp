/*
 * Fills the main scene's container with the device services, the ads controller and the signal
 * bus. InstallBindings runs the steps in a fixed order and leaves injection and initialisation to
 * its caller. The device services are owned elsewhere, while the bus is created here and handed to
 * the scene.
 */
#include "core/GameInstaller.h"

#include <memory>

#include "core/DeviceServices.h"
#include "core/GameSceneReferences.h"
#include "core/Signals.h"
#include "engine/di/Container.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "services/RewardedAdsController.h"

namespace zrv {

GameInstaller::GameInstaller(const GameSceneReferences& references) : _references(references) {}

void GameInstaller::InstallBindings(engine::Container& container) {
    BindInstancesAndServices(container);
    BindFactoriesAndPools(container);
    BindSignals(container);
}

void GameInstaller::BindInstancesAndServices(engine::Container& container) {
    // Device services of the process, as the platform hands them to the scene.
    DeviceServices& device = *_references.Device;
    // The explicit template argument binds each service under its engine interface, so consumers
    // ask for the interface and do not depend on the platform's implementation. References.Device
    // has to be set before this runs, as it is dereferenced above.
    container.BindInstance<engine::IDeviceClock>(*device.Clock);
    container.BindInstance<engine::IAnalyticsService>(*device.Analytics);
    container.BindInstance<engine::IAttributionService>(*device.Attribution);
    container.BindInstance<engine::IUrlOpener>(*device.UrlOpener);
    container.BindInstance<engine::IRewardedAdService>(*device.Ads);
    container.BindInstance<engine::INotificationService>(*device.Notifications);
    container.BindInstance<engine::IAudioBackend>(*device.Audio);

    // Names both the concrete controller and the interface through which users such as
    // BoostersManager receive it.
    container.BindSingle<RewardedAdsController, IAdsController>();
}

void GameInstaller::BindFactoriesAndPools(engine::Container& /*container*/) {}

void GameInstaller::BindSignals(engine::Container& container) {
    // The bus first; the scene keeps it alive for as long as its subscribers.
    auto bus = std::make_shared<engine::SignalBus>();
    // The local shared_ptr ends with this method and BindInstance is handed just the object, so
    // this call is what carries ownership onward.
    container.GetScene().Keep(bus);
    container.BindInstance<engine::SignalBus>(*bus);

    bus->DeclareSignal<FinishLineCrossedSignal>();
    bus->DeclareSignal<VehicleDestroyedSignal>();
    bus->DeclareSignal<BoosterStateChangedSignal>();
    bus->DeclareSignal<UpgradeSignal>();
    bus->DeclareSignal<GamePausedSignal>();
    bus->DeclareSignal<LocationChangedSignal>(true);
    bus->DeclareSignal<CameraChangedSignal>(true);
    bus->DeclareSignal<LevelUpSignal>(true);
    bus->DeclareSignal<VehicleBoostedSignal>(true);
    bus->DeclareSignal<VehicleRescuedSignal>(true);
}

}  // namespace zrv
