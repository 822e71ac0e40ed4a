#pragma once

#include <functional>

#include "engine/EngineFwd.h"

namespace zrv {

// Starts the analytics service for the loading scene: asks it to check its dependencies (the answer comes
// back on the main thread) and reports whether it is ready.
class AnalyticsInitializer {
  public:
    explicit AnalyticsInitializer(engine::IAnalyticsService& analytics);

    // `onComplete(true)` once the service runs, `onComplete(false)` when its dependencies are unresolved.
    void Initialize(std::function<void(bool)> onComplete);

  private:
    engine::IAnalyticsService& _analytics;
};

}  // namespace zrv
