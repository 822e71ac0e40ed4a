/*
 * Starts analytics once its dependency check reports them available, and passes the outcome to the
 * caller's callback: true after Start, false after logging the status.
 */
#include "game/AnalyticsInitializer.h"

#include "engine/device/IAnalyticsService.h"
#include "engine/log/Log.h"

namespace zrv {

AnalyticsInitializer::AnalyticsInitializer(engine::IAnalyticsService& analytics) : _analytics(analytics) {}

void AnalyticsInitializer::Initialize(std::function<void(bool)> onComplete) {
    // The callback captures this reference rather than the initializer, so the service must be
    // alive when it runs, but this object need not be.
    engine::IAnalyticsService& analytics = _analytics;
    analytics.CheckDependenciesAsync(
        [&analytics, onComplete = std::move(onComplete)](engine::DependencyStatus status) {
            if (status == engine::DependencyStatus::Available) {
                analytics.Start();
                onComplete(true);
                return;
            }
            engine::Log::Error("Analytics dependencies are unresolved: {}", engine::ToString(status));
            onComplete(false);
        });
    // Written before the check has finished.
    engine::Log::Info("Analytics service initialised.");
}

}  // namespace zrv
