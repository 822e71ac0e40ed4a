#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace engine {

// One local notification being prepared: icons, body and the local date and time it is delivered at.
class LocalNotification {
  public:
    using LocalTime = std::chrono::local_time<std::chrono::seconds>;

    void SetSmallIcon(std::string name) { _smallIcon = std::move(name); }
    void SetLargeIcon(std::string name) { _largeIcon = std::move(name); }
    void SetBody(std::string text) { _body = std::move(text); }
    void SetDeliveryTime(std::optional<LocalTime> time) { _deliveryTime = time; }

    const std::string& SmallIcon() const { return _smallIcon; }
    const std::string& LargeIcon() const { return _largeIcon; }
    const std::string& Body() const { return _body; }
    const std::optional<LocalTime>& DeliveryTime() const { return _deliveryTime; }

  private:
    std::string _smallIcon;
    std::string _largeIcon;
    std::string _body;
    std::optional<LocalTime> _deliveryTime;
};

}  // namespace engine
