/*
 * Stores what it is given in two vectors instead of writing it anywhere, so a test can read back
 * the channels and the notifications in scheduling order. CreateNotification does not depend on
 * Initialize here; IsFull alone decides whether it returns null.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/device/INotificationService.h"

namespace engine {

// Keeps the channels and the scheduled notifications in memory, for tests. `IsFull` makes
// CreateNotification yield none.
class RecordingNotificationService final : public INotificationService {
  public:
    void Initialize(const std::vector<NotificationChannel>& channels) override { _channels = channels; }
    std::unique_ptr<LocalNotification> CreateNotification() override {
        return IsFull ? nullptr : std::make_unique<LocalNotification>();
    }
    void Schedule(std::unique_ptr<LocalNotification> notification) override {
        // Ownership moves into the list, and a null pointer becomes an entry too.
        _scheduled.push_back(std::move(notification));
    }

    const std::vector<NotificationChannel>& Channels() const { return _channels; }
    const std::vector<std::unique_ptr<LocalNotification>>& Scheduled() const { return _scheduled; }

    bool IsFull = false;

  private:
    std::vector<NotificationChannel> _channels;
    std::vector<std::unique_ptr<LocalNotification>> _scheduled;
};

}  // namespace engine
