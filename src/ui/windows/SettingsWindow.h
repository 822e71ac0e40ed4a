#pragma once

#include <array>
#include <memory>

#include "engine/EngineFwd.h"
#include "engine/math/Vector2.h"
#include "engine/reactive/Subscription.h"
#include "ui/UiElementWith.h"
#include "ui/controls/SwipeInput.h"
#include "ui/setups/SettingsWindowSetup.h"

namespace zrv {

class GameEffects;
class SlidingSwitch;

// The sound and music switches in their stored states, reported through the setup. Six swipes in the
// cheat sequence, entered while the window is open, reveal the button that opens the cheats window; a wrong
// swipe starts the sequence again. The vibration callback is carried but never called: there is no switch
// for it.
class SettingsWindow final : public UiElementWith<SettingsWindowSetup, SetupUse::Optional> {
  public:
    // Widget paths in the layout. Each switch object holds the slider and a SlidingSwitch; its "Handle"
    // child holds the button.
    static constexpr const char* SOUNDS_SWITCH = "Panel/SoundsSwitch";
    static constexpr const char* MUSIC_SWITCH = "Panel/MusicSwitch";
    static constexpr const char* HANDLE = "Handle";
    static constexpr const char* CLOSE_BUTTON = "Panel/CloseButton";
    static constexpr const char* CHEATS_BUTTON = "Panel/CheatsButton";

    static constexpr const char* NO_SETUP_MESSAGE = "Can't get setup for settings window";
    static constexpr size_t CHEAT_SEQUENCE_LENGTH = 6;
    // Up twice, down twice, left, right: easy to enter on purpose, unlikely by chance.
    static constexpr std::array<engine::Vector2, CHEAT_SEQUENCE_LENGTH> CHEAT_SEQUENCE = {
        SwipeInput::UP,   SwipeInput::UP,   SwipeInput::DOWN,
        SwipeInput::DOWN, SwipeInput::LEFT, SwipeInput::RIGHT};

    void InjectDependencies(engine::Container& container) override;
    // The swipes of the cheat sequence are read from `pointer`.
    void Construct(GameEffects& gameEffects, const engine::PointerInput& pointer);

    engine::Result<void> Initialize(std::shared_ptr<SettingsWindowSetup> setup) override;
    // The cheat unlock, one swipe a frame.
    void Update(float dt) override;

    const std::shared_ptr<SettingsWindowSetup>& Setup() const { return _setup; }
    // Correct swipes entered so far; CHEAT_SEQUENCE_LENGTH once unlocked.
    size_t CheatStep() const { return _cheatStep; }

  private:
    [[nodiscard]] bool FindWidgets();
    void OnSwipe(engine::Vector2 direction);
    void OnCheatsButtonClick();

    GameEffects* _gameEffects = nullptr;
    const engine::PointerInput* _pointer = nullptr;
    SlidingSwitch* _soundsSwitch = nullptr;
    SlidingSwitch* _musicSwitch = nullptr;
    engine::Button* _closeButton = nullptr;
    engine::Button* _cheatsButton = nullptr;
    std::shared_ptr<SettingsWindowSetup> _setup;
    size_t _cheatStep = 0;
    engine::Subscription _soundsSwitched;
    engine::Subscription _musicSwitched;
    engine::Subscription _closeClick;
    engine::Subscription _cheatsClick;
};

}  // namespace zrv
