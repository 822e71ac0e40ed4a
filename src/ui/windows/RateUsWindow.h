#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/EngineFwd.h"
#include "engine/reactive/DisposableBag.h"
#include "engine/reactive/Subscription.h"
#include "ui/UiElementWith.h"
#include "ui/setups/RateUsWindowSetup.h"

namespace zrv {

// Asks for a rating of 1 to 5 stars. Every star pressed is reported through OnGameRate and the window
// stays open (the opener closes it for a rating it takes as final); closing it before any star was pressed
// reports OnCloseWithoutRate.
class RateUsWindow final : public UiElementWith<RateUsWindowSetup> {
  public:
    static constexpr int STAR_COUNT = 5;
    // Widget paths in the layout; star k (from 1) gives the rating k.
    static constexpr const char* CLOSE_BUTTON = "Panel/CloseButton";
    static constexpr const char* STARS_FILL = "Panel/StarsFill";
    static constexpr const char* TEXT = "Panel/Text";
    static constexpr std::array<const char*, STAR_COUNT> STAR_BUTTONS = {
        "Panel/Stars/Star1", "Panel/Stars/Star2", "Panel/Stars/Star3", "Panel/Stars/Star4",
        "Panel/Stars/Star5"};

    static constexpr const char* INVITATION_TEXT = "Rate us 1-5 stars!";
    static constexpr const char* THANK_YOU_TEXT =
        "Thank you for your feedback! It helps us to make our game better.";
    // Ratings up to this one are thanked for at once.
    static constexpr int32_t MAX_THANKED_RATE = 3;

    engine::Result<void> Initialize(std::shared_ptr<RateUsWindowSetup> setup) override;

    const std::shared_ptr<RateUsWindowSetup>& Setup() const { return _setup; }
    // The last star pressed in this window, 0 for none.
    int32_t Rate() const { return _rate; }

  private:
    [[nodiscard]] bool FindWidgets();
    void OnStarClick(int32_t rate);
    void OnCloseClick();
    void SetFill(int32_t stars);

    engine::Button* _closeButton = nullptr;
    std::array<engine::Button*, STAR_COUNT> _starButtons{};
    engine::Image* _starsFill = nullptr;
    engine::Text* _text = nullptr;
    std::shared_ptr<RateUsWindowSetup> _setup;
    int32_t _rate = 0;
    engine::Subscription _closeClick;
    engine::DisposableBag _starClicks;
};

}  // namespace zrv
