#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "engine/device/IAnalyticsService.h"
#include "engine/reactive/CallbackList.h"
#include "engine/storage/JsonLinesFile.h"

namespace engine {

class IDeviceClock;
class Scheduler;

// Analytics as JSON lines appended to "analytics.jsonl" in the given directory (the data directory):
// {"time": UTC text, "event": name, "parameter": parameter, "value": number or text}, plus an info log line
// per event. The start-up check tries the file and answers on the next frame through the scheduler.
// Main thread.
class FileAnalyticsService final : public IAnalyticsService {
  public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";

    FileAnalyticsService(Scheduler& scheduler, const IDeviceClock& clock,
                         const std::filesystem::path& directory);

    void CheckDependenciesAsync(std::function<void(DependencyStatus)> onChecked) override;
    void Start() override { _isStarted = true; }
    [[nodiscard]] bool IsStarted() const override { return _isStarted; }

    void LogEvent(std::string_view name, std::string_view parameter, int value) override;
    void LogEvent(std::string_view name, std::string_view parameter, std::string_view value) override;

    const std::filesystem::path& File() const { return _file.Path(); }

    // Called with the event and parameter names of every event logged from now on, stored or not (run
    // statistics count events from here).
    [[nodiscard]] Subscription AddEventListener(
        std::function<void(std::string_view, std::string_view)> listener) {
        return _eventLogged.Add(std::move(listener));
    }

  private:
    void Write(std::string_view name, std::string_view parameter, const nlohmann::json& value,
               const std::string& shown);

    Scheduler& _scheduler;
    const IDeviceClock& _clock;
    JsonLinesFile _file;
    bool _isStarted = false;
    CallbackList<std::string_view, std::string_view> _eventLogged;
};

}  // namespace engine
