/*
 * Schedules one local notification each time the application is paused, due about a day later.
 * Awake registers the channel and opens the gate for OnApplicationPause, which hands over to
 * ScheduleNotification. That draws an hour, lets GetDeliveryTime settle the moment, fills in icons
 * and text and passes the result to the service. Injection must come before Awake, which uses the
 * service without a check.
 */
#include "services/NotificationsController.h"

#include <cmath>
#include <string>

#include "engine/device/IDeviceClock.h"
#include "engine/device/INotificationService.h"
#include "engine/device/LocalDateTime.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"

namespace zrv {
namespace {

engine::NotificationChannel GameChannel() {
    engine::NotificationChannel channel;
    channel.Id = "zrv_channel";
    channel.Name = "Zorvane Channel";
    channel.Description = "Zorvane notifications";
    channel.ShowsBadge = true;
    channel.ShowsLights = false;
    channel.Vibrates = true;
    channel.IsHighPriority = false;
    channel.Style = engine::NotificationStyle::Default;
    channel.Visibility = engine::LockScreenVisibility::Public;
    channel.VibrationPattern = {500, 100, 100, 100};
    return channel;
}

// Rounds to whole seconds, so a fractional hour keeps its minutes: 10.5 hours become 37800
// seconds.
std::chrono::seconds Hours(double hours) {
    return std::chrono::seconds(std::llround(hours * 3600.0));
}

}  // namespace

void NotificationsController::InjectDependencies(engine::Container& container) {
    _notifications = &container.Resolve<engine::INotificationService>();
    _clock = &container.Resolve<engine::IDeviceClock>();
}

void NotificationsController::Awake() {
    _isStarted = true;
    _notifications->Initialize({GameChannel()});
}

void NotificationsController::OnApplicationPause(bool isPaused) {
    // A pause before Awake is ignored, because the service has not been given its channel yet.
    if (_isStarted && isPaused) {
        ScheduleNotification();
    }
}

// Adds 24 hours and shifts the result only when its time of day is before 10:00 or after 22:00.
// With deliveryHours 10.5, a call on Monday at 23:00 gives Tuesday 23:00, moved to Wednesday
// 10:30; a call on Monday at 03:00 gives Tuesday 10:30. Exactly 10:00 or 22:00 stays unchanged.
NotificationsController::LocalTime NotificationsController::GetDeliveryTime(LocalTime now,
                                                                            double deliveryHours) {
    const LocalTime candidate = now + std::chrono::hours(24);
    const auto midnight = std::chrono::floor<std::chrono::days>(candidate);
    const std::chrono::seconds timeOfDay = candidate - midnight;
    if (timeOfDay > Hours(LATE_HOURS)) {
        return LocalTime(midnight + std::chrono::days(1)) + Hours(deliveryHours);
    }
    if (timeOfDay < Hours(EARLY_HOURS)) {
        return LocalTime(midnight) + Hours(deliveryHours);
    }
    return candidate;
}

void NotificationsController::ScheduleNotification() {
    std::unique_ptr<engine::LocalNotification> notification = _notifications->CreateNotification();
    if (!notification) {
        engine::Log::Error("Failed to create notification.");
        return;
    }
    const double deliveryHours =
        engine::Random::RangeInclusive(static_cast<float>(DELIVERY_START), static_cast<float>(DELIVERY_END));
    const LocalTime delivery =
        GetDeliveryTime(engine::LocalDateTime::FromSystem(_clock->Now()), deliveryHours);
    notification->SetSmallIcon("push_icon_small");
    notification->SetLargeIcon("push_icon_big");
    notification->SetBody(NOTIFICATION_TEXTS[static_cast<size_t>(engine::Random::Range(0, 2))]);
    notification->SetDeliveryTime(delivery);
    // Copied before the move, because the log line below still needs the text.
    const std::string body = notification->Body();
    _notifications->Schedule(std::move(notification));
    engine::Log::Info("Scheduled a notification at {} with text \"{}\".",
                      engine::LocalDateTime::FormatLongDate(delivery), body);
}

}  // namespace zrv
