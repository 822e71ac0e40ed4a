#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class NotificationStyle { Default, BigText };
enum class LockScreenVisibility { Public, Private, Secret };

// A channel that local notifications are posted on, as the operating system's notification manager
// shows it in the device settings.
struct NotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;
    bool ShowsBadge = true;
    bool ShowsLights = false;
    bool Vibrates = true;
    bool IsHighPriority = false;
    NotificationStyle Style = NotificationStyle::Default;
    LockScreenVisibility Visibility = LockScreenVisibility::Public;
    std::vector<int64_t> VibrationPattern;
};

}  // namespace engine
