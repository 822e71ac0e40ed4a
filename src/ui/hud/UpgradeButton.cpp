/*
 * Drives one upgrade button from two stored facts, whether there is enough money and whether the
 * upgrade is maxed out. Each change of either recomputes the button's interactable state and then
 * the shine, which reads that state back. A press travels from the engine button through
 * OnUpgradeClick to the registered callbacks and then plays a timed push effect. Widgets are
 * looked up once on injection, and those the layout lacks are skipped.
 */
#include "ui/hud/UpgradeButton.h"

#include <cmath>

#include "common/NumericsExtensions.h"
#include "engine/di/Container.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UiWidgets.h"

namespace zrv {

void UpgradeButton::InjectDependencies(engine::Container& container) {
    _scheduler = &container.Resolve<engine::Scheduler>();
    FindWidgets();
}

void UpgradeButton::FindWidgets() {
    if (_isFound) {
        return;
    }
    // Running the rest twice would subscribe to the click again and could take a warning colour
    // for the normal one.
    _isFound = true;
    engine::GameObject& root = GetGameObject();
    _button = root.GetComponentInChildren<engine::Button>(true);
    _levelText = UiWidgets::Find<engine::Text>(root, LEVEL_TEXT);
    _priceText = UiWidgets::Find<engine::Text>(root, PRICE_TEXT);
    _maximizedText = UiWidgets::Find<engine::Text>(root, MAXIMIZED_TEXT);
    _boosterPanel = engine::UiLayoutLoader::Find(root, BOOSTER_PANEL);
    _boosterText = UiWidgets::Find<engine::Text>(root, BOOSTER_TEXT);
    _pushEffect = engine::UiLayoutLoader::Find(root, PUSH_EFFECT);
    _shineEffect = engine::UiLayoutLoader::Find(root, SHINE_EFFECT);
    if (_levelText != nullptr) {
        // Read before a warning can recolour the text, because SetWarningLevel goes back to this
        // colour for Normal.
        _normalTextColor = _levelText->Color();
    }
    if (_button != nullptr) {
        _buttonClick = _button->OnClick().Add([this] { OnUpgradeClick(); });
    }
    // Enough money starts as false, so the button is closed and without shine until
    // SetIsEnoughMoney(true) arrives.
    UpdateInteractable();
    UpdateShine();
}

// Both callbacks capture this object, so they are released with it.
void UpgradeButton::OnDestroy() {
    _effectTimer.Dispose();
    _buttonClick.Dispose();
}

bool UpgradeButton::IsInteractable() const {
    return _button != nullptr && _button->IsInteractable();
}

engine::RectTransform* UpgradeButton::ButtonTransform() const {
    return GetGameObject().GetComponent<engine::RectTransform>();
}

void UpgradeButton::SetLevelText(const std::string& text) {
    if (_levelText != nullptr) {
        _levelText->SetText(text);
    }
}

void UpgradeButton::SetMaximizedLabel(const std::string& text) {
    if (_maximizedText != nullptr) {
        _maximizedText->SetText(text);
    }
}

void UpgradeButton::SetWarningLevel(WarningLevel level) {
    _warningLevel = level;
    if (_levelText == nullptr) {
        return;
    }
    switch (level) {
        case WarningLevel::Medium:
            _levelText->SetColor(MediumWarningColor);
            break;
        case WarningLevel::High:
            _levelText->SetColor(HighWarningColor);
            break;
        case WarningLevel::Normal:
            _levelText->SetColor(_normalTextColor);
            break;
    }
}

void UpgradeButton::SetPrice(float price) {
    if (_priceText == nullptr) {
        return;
    }
    // A price past the float range has no amount to show (the HUD says so and never lets it be bought).
    _priceText->SetText(std::isfinite(price) ? "$" + NumericsExtensions::ToUIString(price) : "$-");
}

// The price and the maximum label swap places, so one is visible at a time. Being maxed out closes
// the button whatever the money.
void UpgradeButton::SetMaxedOut(bool isMaxedOut) {
    _isMaxedOut = isMaxedOut;
    if (_priceText != nullptr) {
        _priceText->GetGameObject().SetActive(!isMaxedOut);
    }
    if (_maximizedText != nullptr) {
        _maximizedText->GetGameObject().SetActive(isMaxedOut);
    }
    UpdateInteractable();
    UpdateShine();
}

void UpgradeButton::SetIsEnoughMoney(bool isEnoughMoney) {
    _isEnoughMoney = isEnoughMoney;
    UpdateInteractable();
    UpdateShine();
}

void UpgradeButton::UpdateInteractable() {
    if (_button != nullptr) {
        _button->SetInteractable(_isEnoughMoney && !_isMaxedOut);
    }
}

// Reads the button's own state, so it has to run after UpdateInteractable; without a button the
// shine stays off.
void UpgradeButton::UpdateShine() {
    if (_shineEffect != nullptr) {
        _shineEffect->SetActive(IsInteractable());
    }
}

void UpgradeButton::SetBoosterPanelActive(bool isActive) {
    if (_boosterPanel != nullptr) {
        _boosterPanel->SetActive(isActive);
    }
}

void UpgradeButton::SetBoosterPanelTime(const std::string& text) {
    if (_boosterText != nullptr) {
        _boosterText->SetText(BoosterTextPrefix + text);
    }
}

void UpgradeButton::OnUpgradeClick() {
    _onClick.Invoke();
    // Drops the hide timer of an earlier press. With presses at 0 and 1.5 seconds, the old timer
    // would cut the restarted effect off at 2 seconds; now it lasts until 3.5.
    _effectTimer.Dispose();
    if (_pushEffect == nullptr) {
        return;
    }
    // Off and on again restarts its animation.
    _pushEffect->SetActive(false);
    _pushEffect->SetActive(true);
    if (_scheduler != nullptr) {
        _effectTimer = _scheduler->After(PUSH_EFFECT_SECONDS, [this] { _pushEffect->SetActive(false); });
    }
}

}  // namespace zrv
