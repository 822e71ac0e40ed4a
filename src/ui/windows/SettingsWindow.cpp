/*
 * Shows the stored sound and music states, forwards switch changes to the setup's callbacks and
 * watches for a hidden swipe sequence. Initialize sets the sliders before connecting the
 * callbacks; Update then feeds swipes to OnSwipe, and _cheatStep records the progress that decides
 * whether the cheats button is visible. Construct must come first, since both stages use the
 * services it stores.
 */
#include "ui/windows/SettingsWindow.h"

#include "engine/di/Container.h"
#include "engine/input/PointerInput.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "services/GameEffects.h"
#include "ui/UiManager.h"
#include "ui/UiWidgets.h"
#include "ui/controls/SlidingSwitch.h"
#include "ui/windows/CheatsWindow.h"

namespace zrv {

void SettingsWindow::InjectDependencies(engine::Container& container) {
    AbstractUiElement::InjectDependencies(container);
    container.Call(this, &SettingsWindow::Construct);
}

void SettingsWindow::Construct(GameEffects& gameEffects, const engine::PointerInput& pointer) {
    _gameEffects = &gameEffects;
    _pointer = &pointer;
}

engine::Result<void> SettingsWindow::Initialize(std::shared_ptr<SettingsWindowSetup> setup) {
    if (!FindWidgets()) {
        return engine::Fail("its layout lacks a switch, the close button or the cheats button");
    }
    _setup = std::move(setup);
    // Before the switches listen (they start on their first frame), so no setter is called.
    _soundsSwitch->GetSlider()->SetValue(_gameEffects->IsSoundsEnabled() ? 1.0f : 0.0f);
    _musicSwitch->GetSlider()->SetValue(_gameEffects->IsMusicEnabled() ? 1.0f : 0.0f);
    // Cleared before the conditions below, so a setup that lacks a callback, or no setup, does not
    // leave an earlier callback connected.
    _soundsSwitched.Dispose();
    _musicSwitched.Dispose();
    if (_setup) {
        if (_setup->OnSoundsSwitched) {
            _soundsSwitched = _soundsSwitch->OnSwitch().Add(_setup->OnSoundsSwitched);
        }
        if (_setup->OnMusicSwitched) {
            _musicSwitched = _musicSwitch->OnSwitch().Add(_setup->OnMusicSwitched);
        }
    } else {
        // Still shown, and still closable, only without callbacks.
        engine::Log::Error(NO_SETUP_MESSAGE);
    }
    _closeClick = _closeButton->OnClick().Add([this] {
        if (!IsClosing()) {
            GetUiManager().Hide(*this);
        }
    });
    // Hides the button until the sequence is complete. _cheatStep is not reset here, so a repeated
    // Initialize on the same object keeps its progress.
    _cheatsButton->GetGameObject().SetActive(_cheatStep >= CHEAT_SEQUENCE_LENGTH);
    return {};
}

bool SettingsWindow::FindWidgets() {
    engine::GameObject& root = GetGameObject();
    _soundsSwitch = UiWidgets::Find<SlidingSwitch>(root, SOUNDS_SWITCH);
    _musicSwitch = UiWidgets::Find<SlidingSwitch>(root, MUSIC_SWITCH);
    _closeButton = UiWidgets::Find<engine::Button>(root, CLOSE_BUTTON);
    _cheatsButton = UiWidgets::Find<engine::Button>(root, CHEATS_BUTTON);
    // Each switch is checked before its slider is asked for; Initialize uses both sliders
    // unchecked.
    return _soundsSwitch != nullptr && _soundsSwitch->GetSlider() != nullptr && _musicSwitch != nullptr &&
           _musicSwitch->GetSlider() != nullptr && _closeButton != nullptr && _cheatsButton != nullptr;
}

void SettingsWindow::Update(float /*dt*/) {
    // Also keeps OnSwipe from indexing past the end of CHEAT_SEQUENCE once all six steps are done.
    if (_cheatStep >= CHEAT_SEQUENCE_LENGTH || IsClosing()) {
        return;
    }
    const engine::Vector2 direction = SwipeInput::GetSwipeDirection(*_pointer);
    // A zero direction means no swipe this frame and must not count as a wrong one, or the
    // progress would be lost between swipes.
    if (direction != engine::Vector2::Zero()) {
        OnSwipe(direction);
    }
}

void SettingsWindow::OnSwipe(engine::Vector2 direction) {
    // The wrong swipe itself is not tried as a new first step: after up, up, a third up returns
    // the count to 0, and the next up makes it 1.
    if (direction != CHEAT_SEQUENCE[_cheatStep]) {
        _cheatStep = 0;
        return;
    }
    ++_cheatStep;
    // Reached once per unlock, because Update stops passing swipes on afterwards, so the click
    // handler is attached a single time.
    if (_cheatStep == CHEAT_SEQUENCE_LENGTH) {
        _cheatsButton->GetGameObject().SetActive(true);
        _cheatsClick = _cheatsButton->OnClick().Add([this] { OnCheatsButtonClick(); });
    }
}

void SettingsWindow::OnCheatsButtonClick() {
    GetUiManager().Show<CheatsWindow>(nullptr, CanvasType::BottomCanvas);
}

}  // namespace zrv
