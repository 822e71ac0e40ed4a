#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/EngineFwd.h"

namespace app {

// One trip to the background in a headless run, made as a phone makes it: the application pause goes
// to every component (the offline moment, the vehicles and the save, a reminder notification), the
// running save is let finish, the device clock moves on by the time away, then the application resumes
// and the game pays for the absence. Without the autoplay the welcome-back window gets the default
// answer, its close button, as soon as it can be pressed.
class HeadlessPause {
  public:
    // Game seconds after the resume within which a welcome-back window is answered.
    static constexpr double ANSWER_SECONDS = 10.0;

    // The pause comes before frame `atFrame`, the first of game minute `atMinutes`.
    HeadlessPause(engine::Engine& engine, engine::VirtualDeviceClock& clock, double atMinutes,
                  uint64_t atFrame, double seconds, bool isAnsweringWindows);

    // Before each frame with the frames run so far, and once more after the last one: pauses and resumes
    // when the time has come.
    void BeforeFrame(uint64_t framesRun);
    // After each frame.
    void AfterFrame();
    void FillReport(nlohmann::ordered_json& report) const;

  private:
    void GoToBackgroundAndBack();
    [[nodiscard]] bool TryCloseWelcomeBackWindow();

    engine::Engine& _engine;
    engine::VirtualDeviceClock& _clock;
    double _atMinutes = 0.0;
    uint64_t _atFrame = 0;
    double _seconds = 0.0;
    bool _isAnsweringWindows = false;
    bool _hasHappened = false;
    // Game time until which a welcome-back window is looked for; negative when not looking.
    double _answerUntil = -1.0;
    bool _isWindowAnswered = false;
};

}  // namespace app
