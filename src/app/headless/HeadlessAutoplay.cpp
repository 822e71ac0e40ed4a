#include "app/headless/HeadlessAutoplay.h"

#include <array>

#include "balance/GameBalanceConfig.h"
#include "economy/GameController.h"
#include "economy/MapToken.h"
#include "economy/Money.h"
#include "economy/PortfolioManager.h"
#include "economy/UpgradesManager.h"
#include "engine/core/Engine.h"
#include "engine/di/Container.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiLayoutLoader.h"
#include "ui/UiManager.h"
#include "ui/windows/BoosterWindow.h"
#include "ui/windows/InvestmentButton.h"
#include "ui/windows/InvestmentWindow.h"
#include "ui/windows/LevelUpWindow.h"
#include "ui/windows/WelcomeBackWindow.h"
#include "world/Location.h"
#include "world/LocationsManager.h"

namespace app {

bool HeadlessAutoplay::Press(const zrv::AbstractUiElement& element, const char* path) {
    engine::GameObject* object = engine::UiLayoutLoader::Find(element.GetGameObject(), path);
    engine::Button* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    return button != nullptr && object->IsActiveInHierarchy() && button->CanBePressed() && button->Press();
}

void HeadlessAutoplay::Update() {
    if (_engine.Time() < _nextTime) {
        return;
    }
    _nextTime = _engine.Time() + INTERVAL_SECONDS;
    engine::Scene* scene = _engine.ActiveScene();
    if (scene == nullptr || engine::Container::Of(*scene) == nullptr ||
        scene->FindComponent<zrv::GameController>() == nullptr) {
        return;
    }
    if (!AnswerWindows()) {
        LevelUpOrUpgrade();
    }
}

bool HeadlessAutoplay::AnswerWindows() {
    zrv::UiManager* ui = engine::Container::Of(*_engine.ActiveScene())->TryResolve<zrv::UiManager>();
    if (ui == nullptr) {
        return false;
    }
    // A window with a video offer: take it when its video button can be pressed, else close it.
    auto answer = [this](const zrv::AbstractUiElement* window, const char* video, const char* close) {
        if (window == nullptr) {
            return false;
        }
        if (Press(*window, video)) {
            ++_videosAccepted;
        } else if (Press(*window, close)) {
            ++_windowsClosed;
        }
        return true;
    };
    if (answer(ui->GetWindow<zrv::LevelUpWindow>(), zrv::LevelUpWindow::CLAIM_DOUBLE_REWARD_BUTTON,
               zrv::LevelUpWindow::CLOSE_BUTTON) ||
        answer(ui->GetWindow<zrv::WelcomeBackWindow>(), zrv::WelcomeBackWindow::CLAIM_DOUBLE_REWARD_BUTTON,
               zrv::WelcomeBackWindow::CLOSE_BUTTON) ||
        answer(ui->GetWindow<zrv::BoosterWindow>(), zrv::BoosterWindow::GET_BUTTON,
               zrv::BoosterWindow::CLOSE_BUTTON) ||
        answer(ui->GetWindow<zrv::InvestmentWindow>(), zrv::InvestmentWindow::GET_BUTTON,
               zrv::InvestmentWindow::CLOSE_BUTTON)) {
        return true;
    }
    if (const zrv::InvestmentButton* button = ui->GetWindow<zrv::InvestmentButton>()) {
        return Press(*button, zrv::InvestmentButton::BUTTON);
    }
    return false;
}

void HeadlessAutoplay::LevelUpOrUpgrade() {
    engine::Container& container = *engine::Container::Of(*_engine.ActiveScene());
    zrv::PortfolioManager& portfolio = zrv::PortfolioManager::Instance();
    const zrv::GameBalance* balance = zrv::GameBalanceConfig::Main();
    if (portfolio.Experience().Value() >= portfolio.CurrentLevelMaxExperience() &&
        (balance == nullptr || portfolio.Level().Value() < balance->MaxLevels)) {
        _engine.ActiveScene()->FindComponent<zrv::GameController>()->LevelUp();
        ++_levelUps;
        return;
    }
    zrv::UpgradesManager* upgrades = container.TryResolve<zrv::UpgradesManager>();
    zrv::LocationsManager* locations = container.TryResolve<zrv::LocationsManager>();
    const zrv::Location* location = locations != nullptr ? locations->CurrentLocation() : nullptr;
    if (upgrades == nullptr || location == nullptr || location->MapData == nullptr || balance == nullptr) {
        return;
    }
    const zrv::MapToken& map = *location->MapData;
    struct Choice {
        float Price;
        bool IsOpen;
        void (zrv::UpgradesManager::*Buy)();
    };
    const std::array<Choice, 4> choices = {{
        {upgrades->CurrentCarUpgradePrice(), map.CarsLevel < balance->MaxCarLevels,
         &zrv::UpgradesManager::UpgradeCars},
        {upgrades->CurrentSpeedUpgradePrice(), map.SpeedLevel < balance->MaxSpeedLevels,
         &zrv::UpgradesManager::UpgradeSpeed},
        // Durability is worth buying only while it stays below speed.
        {upgrades->CurrentDurabilityUpgradePrice(),
         map.DurabilityLevel < balance->MaxDurabilityLevels && map.DurabilityLevel < map.SpeedLevel,
         &zrv::UpgradesManager::UpgradeDurability},
        {upgrades->CurrentRewardUpgradePrice(), map.RewardLevel < balance->MaxRewardLevels,
         &zrv::UpgradesManager::UpgradeReward},
    }};
    const Choice* cheapest = nullptr;
    for (const Choice& choice : choices) {
        if (choice.IsOpen && (cheapest == nullptr || choice.Price < cheapest->Price)) {
            cheapest = &choice;
        }
    }
    const std::optional<zrv::Money> price =
        cheapest != nullptr ? zrv::Money::TryFromDouble(static_cast<double>(cheapest->Price)) : std::nullopt;
    if (price && *price <= portfolio.Money().Value()) {
        (upgrades->*(cheapest->Buy))();
        ++_upgrades;
    }
}

void HeadlessAutoplay::FillReport(nlohmann::ordered_json& report) const {
    report["autoplay"] = {{"level_ups", _levelUps},
                          {"upgrades", _upgrades},
                          {"videos_accepted", _videosAccepted},
                          {"windows_closed", _windowsClosed}};
}

}  // namespace app
