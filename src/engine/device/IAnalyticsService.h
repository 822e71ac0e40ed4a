#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Outcome of the analytics service's start-up check.
enum class DependencyStatus { Available, Unwritable };

inline std::string_view ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::Unwritable:
            return "Unwritable";
    }
    return "Unknown";
}

// The analytics sink: events of (name, parameter, value). Main thread.
class IAnalyticsService {
  public:
    virtual ~IAnalyticsService() = default;

    // Checks what the service needs to run. `onChecked` runs later, on the main thread (never inside this
    // call).
    virtual void CheckDependenciesAsync(std::function<void(DependencyStatus)> onChecked) = 0;
    // Starts the service once the check said it may.
    virtual void Start() = 0;
    [[nodiscard]] virtual bool IsStarted() const = 0;

    virtual void LogEvent(std::string_view name, std::string_view parameter, int value) = 0;
    virtual void LogEvent(std::string_view name, std::string_view parameter, std::string_view value) = 0;
};

}  // namespace engine
