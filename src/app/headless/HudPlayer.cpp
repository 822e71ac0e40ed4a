#include "app/headless/HudPlayer.h"

#include <array>

#include "app/headless/AutoplayCounters.h"
#include "app/headless/UiPress.h"
#include "economy/UpgradesManager.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiLayoutLoader.h"
#include "ui/hud/HUDController.h"
#include "ui/hud/UpgradeButton.h"

namespace app {

bool HudPlayer::Act(zrv::HUDController& hud, const zrv::UpgradesManager* upgrades, bool wantsOtherCamera,
                    double now, AutoplayCounters& counters) {
    engine::GameObject& root = hud.GetGameObject();
    if (UiPress::At(root, zrv::HUDController::LEVEL_UP_BUTTON, counters)) {
        ++counters.LevelUps;
        return true;
    }
    // At most one offer shows at a time; its press opens the booster window.
    for (const char* path :
         {zrv::HUDController::BOOSTER_REWARD_BUTTON, zrv::HUDController::BOOSTER_SPEED_BUTTON,
          zrv::HUDController::BOOSTER_DURABILITY_BUTTON, zrv::HUDController::BOOSTER_VEHICLES_BUTTON,
          zrv::HUDController::BOOSTER_EXPERIENCE_BUTTON}) {
        if (UiPress::At(root, path, counters)) {
            ++counters.BoostersOffered;
            return true;
        }
    }
    // The alert marks a track that is open and never visited.
    if (now - _lastMapOpening >= MAP_INTERVAL_SECONDS &&
        UiPress::IsShown(root, zrv::HUDController::LOCATION_ALERT_ICON) &&
        UiPress::At(root, zrv::HUDController::GLOBAL_MAP_BUTTON, counters)) {
        _lastMapOpening = now;
        ++counters.MapsOpened;
        return true;
    }
    if (wantsOtherCamera && now - _lastCameraChange >= CAMERA_INTERVAL_SECONDS &&
        UiPress::At(root, zrv::HUDController::CAMERA_BUTTON, counters)) {
        _lastCameraChange = now;
        ++counters.CameraChanges;
        return true;
    }
    return upgrades != nullptr && PressCheapestUpgrade(root, *upgrades, counters);
}

bool HudPlayer::PressCheapestUpgrade(engine::GameObject& root, const zrv::UpgradesManager& upgrades,
                                     AutoplayCounters& counters) {
    struct Choice {
        const char* Path;
        float Price;
    };
    const std::array<Choice, 4> choices = {{
        {zrv::HUDController::ADD_CAR_BUTTON, upgrades.CurrentCarUpgradePrice()},
        {zrv::HUDController::ADD_DURABILITY_BUTTON, upgrades.CurrentDurabilityUpgradePrice()},
        {zrv::HUDController::ADD_SPEED_BUTTON, upgrades.CurrentSpeedUpgradePrice()},
        {zrv::HUDController::ADD_REWARD_BUTTON, upgrades.CurrentRewardUpgradePrice()},
    }};
    engine::Button* cheapest = nullptr;
    float cheapestPrice = 0.0f;
    for (const Choice& choice : choices) {
        engine::GameObject* object = engine::UiLayoutLoader::Find(root, choice.Path);
        const zrv::UpgradeButton* upgrade =
            object != nullptr ? object->GetComponent<zrv::UpgradeButton>() : nullptr;
        // The button accepts presses only with enough money and below the upgrade's maximum.
        if (upgrade == nullptr || !upgrade->IsInteractable()) {
            continue;
        }
        engine::Button* button = object->GetComponentInChildren<engine::Button>(true);
        if (button != nullptr && button->CanBePressed() &&
            (cheapest == nullptr || choice.Price < cheapestPrice)) {
            cheapest = button;
            cheapestPrice = choice.Price;
        }
    }
    if (cheapest == nullptr || !UiPress::Button(*cheapest, counters)) {
        return false;
    }
    ++counters.Upgrades;
    return true;
}

}  // namespace app
