/*
 * Chooses and presses at most one button of the heads-up display per call. Act goes through its
 * candidates in a fixed order and returns at the first press that works; a press that fails lets
 * the next candidate have its turn. The times kept between calls space out map and camera presses,
 * and hold back a first upgrade or level-up while the tutorial may still point at it. Each press
 * that works is also counted by kind in the shared counters.
 */
#include "app/headless/HudPlayer.h"

#include <array>
#include <vector>

#include "app/headless/AutoplayCounters.h"
#include "app/headless/UiPress.h"
#include "economy/UpgradesManager.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayoutLoader.h"
#include "ui/hud/HUDController.h"
#include "ui/hud/UpgradeButton.h"

namespace app {

bool HudPlayer::Act(zrv::HUDController& hud, zrv::UpgradesManager* upgrades, int level, bool wantsOtherCamera,
                    double now, AutoplayCounters& counters) {
    engine::GameObject& root = hud.GetGameObject();
    if (FollowFinger(hud, counters)) {
        return true;
    }
    // The tutorial shows the first upgrade and the first level-up with its finger a moment after they
    // become possible (or after the step on screen ends); a new player lets it.
    const bool isFirstLevelUp = level <= 1 && UiPress::IsShown(root, zrv::HUDController::LEVEL_UP_BUTTON);
    // Called on every pass that gets this far, also when no level-up is possible, because that is
    // what resets the timer. A bar first seen full at time 100 on level 1 is left to the finger
    // until 120, then pressed below.
    const bool holdsLevelUp = WaitsForTutorial(isFirstLevelUp, now, _firstLevelUpSince);
    // Holds only while all four upgrades are at level 1 or lower; one bought upgrade of any kind
    // ends the waiting. Without the service it is false, which also resets the timer.
    const bool isFirstUpgrade = upgrades != nullptr && upgrades->CurrentCarsLevel().Value() <= 1 &&
                                upgrades->CurrentDurabilityLevel().Value() <= 1 &&
                                upgrades->CurrentSpeedLevel().Value() <= 1 &&
                                upgrades->CurrentRewardLevel().Value() <= 1;
    const bool holdsUpgrade = WaitsForTutorial(isFirstUpgrade, now, _firstUpgradeSince);
    if (!holdsLevelUp && UiPress::At(root, zrv::HUDController::LEVEL_UP_BUTTON, counters)) {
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
        // Set only after a press that worked, so a map button that could not be pressed is tried
        // again on the next call instead of 30 seconds later.
        _lastMapOpening = now;
        ++counters.MapsOpened;
        return true;
    }
    // The press is the last condition because it is the one with an effect; the request and the
    // interval must be settled first.
    if (wantsOtherCamera && now - _lastCameraChange >= CAMERA_INTERVAL_SECONDS &&
        UiPress::At(root, zrv::HUDController::CAMERA_BUTTON, counters)) {
        _lastCameraChange = now;
        ++counters.CameraChanges;
        return true;
    }
    // Upgrades come last, so money is spent only when nothing else could be pressed. The tutorial
    // wait blocks just this step: boosters, the map and the camera go on during it.
    return upgrades != nullptr && !holdsUpgrade && PressCheapestUpgrade(root, *upgrades, counters);
}

bool HudPlayer::FollowFinger(zrv::HUDController& hud, AutoplayCounters& counters) {
    const engine::RectTransform* finger = hud.TutorialFinger();
    if (finger == nullptr || !finger->GetGameObject().IsActiveInHierarchy()) {
        return false;
    }
    const engine::Vector2 tip = finger->CanvasRect().Center();
    // The slot decides which counter a press raises: 0 is the level-up, 1 the map, 2 to 5 the
    // upgrades. Slots that are not filled stay null and are skipped.
    std::array<engine::RectTransform*, 6> targets = {hud.LevelUpButton(), hud.GlobalMapButton()};
    const std::vector<zrv::UpgradeButton*> upgrades = hud.UpgradeButtons();
    // The second bound keeps i + 2 inside the six slots, so upgrade buttons after the fourth are
    // left out.
    for (size_t i = 0; i < upgrades.size() && i + 2 < targets.size(); ++i) {
        targets[i + 2] = upgrades[i] != nullptr ? upgrades[i]->ButtonTransform() : nullptr;
    }
    for (size_t i = 0; i < targets.size(); ++i) {
        engine::RectTransform* target = targets[i];
        if (target == nullptr || !target->GetGameObject().IsActiveInHierarchy() ||
            !target->CanvasRect().Contains(tip)) {
            continue;
        }
        engine::Button* button = target->GetGameObject().GetComponentInChildren<engine::Button>(true);
        // The first shown target under the finger's centre settles the matter: if it cannot be
        // pressed, no other target is tried and Act goes on with its own order.
        if (button == nullptr || !button->CanBePressed() || !UiPress::Button(*button, counters)) {
            return false;
        }
        if (i == 0) {
            ++counters.LevelUps;
        } else if (i == 1) {
            ++counters.MapsOpened;
        } else {
            ++counters.Upgrades;
        }
        return true;
    }
    return false;
}

// A negative `since` means that no wait is running. Once the wait is over this stays false,
// because `since` keeps its old value until the action stops being possible; the next time it is
// possible, a full new wait starts.
bool HudPlayer::WaitsForTutorial(bool isPossible, double now, double& since) {
    if (!isPossible) {
        since = -1.0;
        return false;
    }
    if (since < 0.0) {
        since = now;
    }
    return now - since < TUTORIAL_WAIT_SECONDS;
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
    // Finds the lowest price among the buttons that accept a press, and presses only after all
    // four were compared. The strict comparison leaves ties to the earlier entry: with 50, 30, 30
    // and a reward upgrade at 10 that cannot be pressed, durability is chosen.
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
