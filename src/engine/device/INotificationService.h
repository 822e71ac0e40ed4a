#pragma once

#include <memory>
#include <vector>

#include "engine/device/LocalNotification.h"
#include "engine/device/NotificationChannel.h"

namespace engine {

// The device's local-notification service over the operating system's notification manager. Main thread.
class INotificationService {
  public:
    virtual ~INotificationService() = default;

    virtual void Initialize(const std::vector<NotificationChannel>& channels) = 0;
    // A new notification to fill in; null when the service cannot make one (not initialised, full).
    virtual std::unique_ptr<LocalNotification> CreateNotification() = 0;
    virtual void Schedule(std::unique_ptr<LocalNotification> notification) = 0;
};

}  // namespace engine
