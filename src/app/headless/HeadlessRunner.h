#pragma once

#include <cstdint>
#include <optional>

#include "app/headless/HeadlessOptions.h"

namespace zrv {
class GameApplication;
}

namespace app {

// Runs the game without a window: the same scenes and services, driven by a simulated clock that
// advances 1/60 s per frame, as fast as the CPU allows; writes the report when asked.
class HeadlessRunner {
  public:
    static constexpr float FRAME_SECONDS = 1.0f / 60.0f;
    static constexpr uint64_t FRAMES_PER_MINUTE = 60 * 60;

    explicit HeadlessRunner(HeadlessOptions options);
    int Run();

  private:
    static uint64_t FramesIn(double minutes);

    HeadlessOptions _options;
};

}  // namespace app
