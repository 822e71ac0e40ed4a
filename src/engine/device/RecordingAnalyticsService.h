#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/device/IAnalyticsService.h"

namespace engine {

// One analytics event as it was logged.
struct AnalyticsEvent {
    std::string Name;
    std::string Parameter;
    std::variant<int, std::string> Value;

    bool operator==(const AnalyticsEvent&) const = default;
};

// Analytics that only remembers what it was told; for tests and headless runs. The start-up check is
// answered when the test calls CompleteCheck.
class RecordingAnalyticsService final : public IAnalyticsService {
  public:
    void CheckDependenciesAsync(std::function<void(DependencyStatus)> onChecked) override {
        _pendingCheck = std::move(onChecked);
    }
    void Start() override { _isStarted = true; }
    [[nodiscard]] bool IsStarted() const override { return _isStarted; }

    void LogEvent(std::string_view name, std::string_view parameter, int value) override {
        _events.push_back({std::string(name), std::string(parameter), value});
    }
    void LogEvent(std::string_view name, std::string_view parameter, std::string_view value) override {
        _events.push_back({std::string(name), std::string(parameter), std::string(value)});
    }

    [[nodiscard]] bool IsCheckPending() const { return static_cast<bool>(_pendingCheck); }
    // Answers a pending check with `status`; false when none is pending.
    bool CompleteCheck(DependencyStatus status = DependencyStatus::Available) {
        if (!_pendingCheck) {
            return false;
        }
        auto callback = std::move(_pendingCheck);
        _pendingCheck = nullptr;
        callback(status);
        return true;
    }

    const std::vector<AnalyticsEvent>& Events() const { return _events; }
    void Clear() { _events.clear(); }

  private:
    std::function<void(DependencyStatus)> _pendingCheck;
    std::vector<AnalyticsEvent> _events;
    bool _isStarted = false;
};

}  // namespace engine
