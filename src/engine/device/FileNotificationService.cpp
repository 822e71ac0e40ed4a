/*
 * Writes notification channels and scheduled notifications as JSON records to one shared file,
 * where only their keys tell the two kinds apart. Initialize must come first, since
 * CreateNotification yields null until then. The caller fills in the new object and hands it back
 * to Schedule, which stores it, tells the listeners and then destroys it.
 */
#include "engine/device/FileNotificationService.h"

#include <nlohmann/json.hpp>

#include "engine/device/LocalDateTime.h"
#include "engine/log/Log.h"

namespace engine {

FileNotificationService::FileNotificationService(const std::filesystem::path& directory)
    : _file(directory / FILE_NAME) {}

void FileNotificationService::Initialize(const std::vector<NotificationChannel>& channels) {
    // The flag is set before any channel is written, so a failed append still leaves the service
    // able to create notifications.
    _isInitialized = true;
    for (const NotificationChannel& channel : channels) {
        const nlohmann::json record = {{"channel", channel.Id},
                                       {"name", channel.Name},
                                       {"description", channel.Description},
                                       {"badge", channel.ShowsBadge},
                                       {"lights", channel.ShowsLights},
                                       {"vibrates", channel.Vibrates},
                                       {"high_priority", channel.IsHighPriority},
                                       {"vibration_pattern", channel.VibrationPattern}};
        if (const Result<void> stored = _file.Append(record); !stored) {
            Log::Error("Notification channel not stored: {}", stored.Error());
        }
    }
}

std::unique_ptr<LocalNotification> FileNotificationService::CreateNotification() {
    if (!_isInitialized) {
        return nullptr;
    }
    return std::make_unique<LocalNotification>();
}

void FileNotificationService::Schedule(std::unique_ptr<LocalNotification> notification) {
    if (!notification) {
        return;
    }
    nlohmann::json record = {{"small_icon", notification->SmallIcon()},
                             {"large_icon", notification->LargeIcon()},
                             {"body", notification->Body()}};
    // Without a delivery time the key is still written, with an explicit null, so a reader finds
    // "deliver_at" in each notification record.
    record["deliver_at"] = notification->DeliveryTime()
                               ? nlohmann::json(LocalDateTime::Format(*notification->DeliveryTime()))
                               : nlohmann::json(nullptr);
    if (const Result<void> stored = _file.Append(record); !stored) {
        Log::Error("Notification not stored: {}", stored.Error());
    }
    // Listeners get a reference to an object that dies when this call returns, so they must copy
    // what they want to keep.
    _scheduled.Invoke(*notification);
}

}  // namespace engine
