/*
 * Turns a window name into a call on the game's window service, and a camera number into presses
 * of the camera switch. Both functions look up what they need in the scene's container on each
 * call, keep no state and return false when a needed service is absent. The strings in Names and
 * the comparisons in Open are separate lists, so a new window needs an entry in both.
 */
#include "app/desktop/WindowOpener.h"

#include <algorithm>
#include <chrono>

#include "common/Money.h"
#include "economy/GameController.h"
#include "economy/IGameWindows.h"
#include "engine/di/Container.h"
#include "engine/scene/Scene.h"
#include "services/IAdsController.h"
#include "ui/UiManager.h"
#include "ui/windows/CheatsWindow.h"
#include "world/Location.h"
#include "world/LocationsManager.h"

namespace app {

const std::vector<std::string>& WindowOpener::Names() {
    static const std::vector<std::string> NAMES = {
        "level-up",   "level-up-effect",   "money-effect", "booster",
        "investment", "investment-button", "welcome-back", "map",
        "rate-us",    "settings",          "cheats",       "video"};
    return NAMES;
}

bool WindowOpener::Open(engine::Scene& scene, std::string_view name) {
    engine::Container* container = engine::Container::Of(scene);
    zrv::IGameWindows* windows = container != nullptr ? container->TryResolve<zrv::IGameWindows>() : nullptr;
    if (windows == nullptr) {
        return false;
    }
    // One do-nothing callback serves every window that reports a bool.
    auto ignore = [](bool) {};
    if (name == "level-up") {
        windows->ShowLevelUpWindow(250.0f, ignore);
    } else if (name == "level-up-effect") {
        windows->ShowLevelUpEffect();
    } else if (name == "money-effect") {
        windows->ShowMoneyReceivedEffect();
    } else if (name == "booster") {
        windows->ShowBoosterWindow(zrv::BoosterType::Reward, ignore);
    } else if (name == "investment") {
        windows->ShowInvestmentWindow(zrv::Money(12500), ignore);
    } else if (name == "investment-button") {
        windows->ShowInvestmentButton([] {});
    } else if (name == "welcome-back") {
        windows->ShowWelcomeBackWindow(zrv::Money(4321), std::chrono::hours(2) + std::chrono::minutes(17),
                                       ignore);
    } else if (name == "map") {
        windows->ShowGlobalMap();
    } else if (name == "rate-us") {
        windows->ShowRateUsWindow(
            0, [](int32_t) {}, [] {});
    } else if (name == "settings") {
        windows->ShowSettingsWindow(ignore, ignore, ignore);
    } else if (name == "cheats") {
        // Looked up before anything opens, so a failure here does not leave the settings window on
        // screen alone. The cheats window is then shown after the settings.
        zrv::UiManager* manager = container->TryResolve<zrv::UiManager>();
        if (manager == nullptr) {
            return false;
        }
        windows->ShowSettingsWindow(ignore, ignore, ignore);
        manager->Show<zrv::CheatsWindow>();
    } else if (name == "video") {
        zrv::IAdsController* ads = container->TryResolve<zrv::IAdsController>();
        // Without an available video nothing is requested. Past this point true means that the
        // request was made; what the ad service answers is not looked at.
        if (ads == nullptr || !ads->IsRewardedVideoAvailable()) {
            return false;
        }
        ads->TryShowRewardedVideo("Preview", [](zrv::AdState) {});
    } else {
        return false;
    }
    return true;
}

bool WindowOpener::SelectCamera(engine::Scene& scene, int number) {
    engine::Container* container = engine::Container::Of(scene);
    zrv::GameController* game = container != nullptr ? container->TryResolve<zrv::GameController>() : nullptr;
    zrv::LocationsManager* locations =
        container != nullptr ? container->TryResolve<zrv::LocationsManager>() : nullptr;
    const zrv::Location* location = locations != nullptr ? locations->CurrentLocation() : nullptr;
    // The check for an empty camera list also protects the remainder below from dividing by zero.
    if (game == nullptr || location == nullptr || location->Cameras.empty()) {
        return false;
    }
    const size_t count = location->Cameras.size();
    // Zero and negative numbers become 1, and large ones wrap round: with three cameras, 4 gives
    // index 0, the first again.
    const size_t wanted = static_cast<size_t>(std::max(1, number) - 1) % count;
    // Steps with the ordinary switch until the wanted camera is active, so the game's own handling
    // of a change runs each time. The count limits the steps, which ends the loop even if that
    // camera never becomes active.
    for (size_t i = 0; i < count && location->Cameras[wanted] != game->ActiveCamera(); ++i) {
        game->ChangeCamera();
    }
    return true;
}

}  // namespace app
