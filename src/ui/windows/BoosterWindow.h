#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/BoosterType.h"
#include "engine/EngineFwd.h"
#include "engine/reactive/Subscription.h"
#include "ui/UiElementWith.h"
#include "ui/setups/BoosterWindowSetup.h"

namespace zrv {

// Offers one timed booster, described by its booster balance row. Reports the choice through
// BoosterWindowSetup::OnClosed after it has closed: true for the get button, false for the close button.
// The get button is always there; the opener asks for the video afterwards.
class BoosterWindow final : public UiElementWith<BoosterWindowSetup> {
  public:
    // Widget paths in the layout.
    static constexpr const char* HEADER_TEXT = "Panel/HeaderText";
    static constexpr const char* DESCRIPTION = "Panel/Description";
    static constexpr const char* GET_BUTTON = "Panel/GetButton";
    static constexpr const char* CLOSE_BUTTON = "Panel/CloseButton";
    static constexpr const char* BOOSTER_ICON = "Panel/BoosterIcon";
    // The placeholder of a description for the row's duration.
    static constexpr std::string_view DURATION_TAG = "{Duration}";

    engine::Result<void> Initialize(std::shared_ptr<BoosterWindowSetup> setup) override;

    // Scene data: the picture (sprite name) of one kind's icon.
    void SetBoosterIcon(BoosterType type, std::string sprite);
    // The picture shown for `type`; empty (no picture) for a kind without one.
    const std::string& BoosterIcon(BoosterType type) const;

    // `description` with every "{Duration}" replaced by the minutes as a whole number.
    static std::string FormatDescription(std::string_view description, float durationMinutes);
    // The nearest whole number, halves away from zero, no decimals ("3" for 2.5, "-3" for -2.5).
    static std::string FormatWholeNumber(float value);

  private:
    [[nodiscard]] bool FindWidgets();
    void OnGetPressed();
    void OnClosePressed();

    engine::Text* _headerText = nullptr;
    engine::Text* _description = nullptr;
    engine::Button* _getButton = nullptr;
    engine::Button* _closeButton = nullptr;
    engine::Image* _boosterIcon = nullptr;
    std::string _carsBoosterIcon = "booster_cars";
    std::string _speedBoosterIcon = "booster_speed";
    std::string _durabilityBoosterIcon = "booster_durability";
    std::string _rewardBoosterIcon = "booster_reward";
    std::string _experienceBoosterIcon = "booster_experience";
    std::shared_ptr<BoosterWindowSetup> _setup;
    engine::Subscription _getClick;
    engine::Subscription _closeClick;
};

}  // namespace zrv
