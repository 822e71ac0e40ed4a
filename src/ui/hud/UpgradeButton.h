#pragma once

#include <string>

#include "engine/EngineFwd.h"
#include "engine/math/Color.h"
#include "engine/reactive/CallbackList.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "ui/hud/WarningLevel.h"

namespace zrv {

// One of the four upgrade buttons of the heads-up display: the upgrade's current value, its price or
// the maximum label, the booster read-out, a shine while it can be bought and a push effect on a press.
// It accepts presses exactly when there is enough money and the upgrade is not at its maximum. Its
// widgets are children of its object, found by the paths below. Main thread only.
class UpgradeButton : public engine::Component {
  public:
    // Widget paths below the button's object.
    static constexpr const char* LEVEL_TEXT = "LevelText";
    static constexpr const char* PRICE_TEXT = "PriceText";
    static constexpr const char* MAXIMIZED_TEXT = "MaximizedText";
    static constexpr const char* BOOSTER_PANEL = "BoosterPanel";
    static constexpr const char* BOOSTER_TEXT = "BoosterPanel/BoosterText";
    static constexpr const char* PUSH_EFFECT = "PushEffect";
    static constexpr const char* SHINE_EFFECT = "ShineEffect";
    // How long the push effect stays after a press.
    static constexpr float PUSH_EFFECT_SECONDS = 2.0f;

    // Scene data: the level text colours of the two warning levels and the text before the booster time.
    engine::Color MediumWarningColor{1.0f, 0.6f, 0.1f, 1.0f};
    engine::Color HighWarningColor{0.95f, 0.2f, 0.2f, 1.0f};
    std::string BoosterTextPrefix;

    // Finds the widgets (the first button on the object or below it) and keeps the level text's colour
    // as the normal one.
    void InjectDependencies(engine::Container& container) override;
    void OnDestroy() override;

    // Invoked on every accepted press, before the push effect.
    engine::CallbackList<>& OnClick() { return _onClick; }

    // Whether the button accepts presses.
    [[nodiscard]] bool IsInteractable() const;
    // The transform of the button's object.
    engine::RectTransform* ButtonTransform() const;

    void SetLevelText(const std::string& text);
    // What the maximum label says (the layout's text, or why the upgrade is closed).
    void SetMaximizedLabel(const std::string& text);
    void SetWarningLevel(WarningLevel level);
    // "$" and the short form of the price (truncated toward zero).
    void SetPrice(float price);
    void SetMaxedOut(bool isMaxedOut);
    void SetIsEnoughMoney(bool isEnoughMoney);
    void SetBoosterPanelActive(bool isActive);
    // The prefix, then `text`.
    void SetBoosterPanelTime(const std::string& text);

    [[nodiscard]] bool IsMaxedOut() const { return _isMaxedOut; }
    [[nodiscard]] bool IsEnoughMoney() const { return _isEnoughMoney; }
    WarningLevel CurrentWarningLevel() const { return _warningLevel; }

  private:
    void FindWidgets();
    void OnUpgradeClick();
    void UpdateInteractable();
    void UpdateShine();

    engine::Button* _button = nullptr;
    engine::Text* _levelText = nullptr;
    engine::Text* _priceText = nullptr;
    engine::Text* _maximizedText = nullptr;
    engine::GameObject* _boosterPanel = nullptr;
    engine::Text* _boosterText = nullptr;
    engine::GameObject* _pushEffect = nullptr;
    engine::GameObject* _shineEffect = nullptr;
    engine::Scheduler* _scheduler = nullptr;
    engine::Color _normalTextColor = engine::Color::White();
    WarningLevel _warningLevel = WarningLevel::Normal;
    bool _isEnoughMoney = false;
    bool _isMaxedOut = false;
    bool _isFound = false;

    engine::CallbackList<> _onClick;
    engine::Subscription _buttonClick;
    engine::Subscription _effectTimer;
};

}  // namespace zrv
