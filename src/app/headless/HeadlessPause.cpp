/*
 * Plays one absence inside a headless run. The runner calls BeforeFrame ahead of a frame and
 * AfterFrame behind it; the pause, the clock jump and the resume all fit between two frames. The
 * resume then sets a deadline in _answerUntil, and AfterFrame tries on each following frame to
 * press the welcome-back window's close button until that works or the deadline passes.
 */
#include "app/headless/HeadlessPause.h"

#include "engine/core/Engine.h"
#include "engine/device/VirtualDeviceClock.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiLayoutLoader.h"
#include "game/GameApplication.h"
#include "portfolio/PortfolioManager.h"
#include "ui/UiManager.h"
#include "ui/windows/WelcomeBackWindow.h"

namespace app {

HeadlessPause::HeadlessPause(engine::Engine& engine, engine::VirtualDeviceClock& clock, double atMinutes,
                             uint64_t atFrame, double seconds, bool isAnsweringWindows)
    : _engine(engine),
      _clock(clock),
      _atMinutes(atMinutes),
      _atFrame(atFrame),
      _seconds(seconds),
      _isAnsweringWindows(isAnsweringWindows) {}

void HeadlessPause::BeforeFrame(uint64_t framesRun) {
    // The flag is set before the trip and never cleared, so a run makes one trip at most; an
    // _atFrame of 0 makes it before the first frame.
    if (!_hasHappened && framesRun >= _atFrame) {
        _hasHappened = true;
        GoToBackgroundAndBack();
    }
}

void HeadlessPause::GoToBackgroundAndBack() {
    engine::Log::Info("Headless: the application goes to the background for {} s.", _seconds);
    _engine.SetApplicationPaused(true);
    // A phone lets the save of going offline finish in the background. Before the main scene there is
    // no game to save (and the portfolio is not set up early for it).
    const engine::Scene* scene = _engine.ActiveScene();
    if (scene != nullptr && scene->Name() == zrv::GameApplication::MAIN_SCENE) {
        engine::Container::Of(*scene)->Resolve<zrv::PortfolioManager>().WaitForSave();
    }
    // The jump has to lie between pause and resume: what measures the absence on this clock must
    // see the old time at the pause and the new one at the resume.
    _clock.AdvanceSeconds(_seconds);
    engine::Log::Info("Headless: the application comes back.");
    _engine.SetApplicationPaused(false);
    if (_isAnsweringWindows) {
        // Read after the resume, so the time away uses up none of the wait: back at engine time
        // 120, the window is looked for until 130.
        _answerUntil = _engine.Time() + ANSWER_SECONDS;
    }
}

void HeadlessPause::AfterFrame() {
    if (_answerUntil < 0.0) {
        return;
    }
    // The press is tried before the deadline is checked, so a window that becomes ready on the
    // last frame still counts as answered.
    if (TryCloseWelcomeBackWindow()) {
        _isWindowAnswered = true;
        _answerUntil = -1.0;
    } else if (_engine.Time() > _answerUntil) {
        _answerUntil = -1.0;
    }
}

bool HeadlessPause::TryCloseWelcomeBackWindow() {
    engine::Scene* scene = _engine.ActiveScene();
    engine::Container* container = scene != nullptr ? engine::Container::Of(*scene) : nullptr;
    zrv::UiManager* ui = container != nullptr ? container->TryResolve<zrv::UiManager>() : nullptr;
    const zrv::WelcomeBackWindow* window = ui != nullptr ? ui->GetWindow<zrv::WelcomeBackWindow>() : nullptr;
    if (window == nullptr) {
        return false;
    }
    engine::GameObject* object =
        engine::UiLayoutLoader::Find(window->GetGameObject(), zrv::WelcomeBackWindow::CLOSE_BUTTON);
    engine::Button* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    // The tests run from left to right, so a missing button is never touched. A false from any of
    // them only means that AfterFrame tries again next frame.
    return button != nullptr && object->IsActiveInHierarchy() && button->CanBePressed() && button->Press();
}

void HeadlessPause::FillReport(nlohmann::ordered_json& report) const {
    report["pause"] = {{"at_minute", _atMinutes},
                       {"seconds", _seconds},
                       {"happened", _hasHappened},
                       {"welcome_back_window_closed", _isWindowAnswered}};
}

}  // namespace app
