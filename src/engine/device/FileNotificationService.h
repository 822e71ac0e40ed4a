#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "engine/device/INotificationService.h"
#include "engine/reactive/CallbackList.h"
#include "engine/storage/JsonLinesFile.h"

namespace engine {

// Local notifications of a desktop or headless run: the channels and every scheduled notification are
// appended as JSON lines to "notifications.jsonl" in the given directory (the data directory), where a
// desktop notifier or a test can pick them up. Notifications can be made only after Initialize.
class FileNotificationService final : public INotificationService {
  public:
    static constexpr const char* FILE_NAME = "notifications.jsonl";

    explicit FileNotificationService(const std::filesystem::path& directory);

    void Initialize(const std::vector<NotificationChannel>& channels) override;
    std::unique_ptr<LocalNotification> CreateNotification() override;
    void Schedule(std::unique_ptr<LocalNotification> notification) override;

    const std::filesystem::path& File() const { return _file.Path(); }

    // Called with every notification scheduled from now on, stored or not.
    [[nodiscard]] Subscription AddScheduledListener(std::function<void(const LocalNotification&)> listener) {
        return _scheduled.Add(std::move(listener));
    }

  private:
    JsonLinesFile _file;
    bool _isInitialized = false;
    CallbackList<const LocalNotification&> _scheduled;
};

}  // namespace engine
