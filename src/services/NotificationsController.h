#pragma once

#include <array>
#include <chrono>

#include "engine/EngineFwd.h"
#include "engine/scene/Component.h"

namespace zrv {

// Reminds the player to come back: each trip to the background schedules one local notification for a
// day later, moved into the late morning when that would fall at night. Registers the game's channel
// when it is created. Never cancels a notification.
class NotificationsController : public engine::Component {
  public:
    using LocalTime = std::chrono::local_time<std::chrono::seconds>;

    static constexpr double EARLY_HOURS = 10.0;
    static constexpr double LATE_HOURS = 22.0;
    static constexpr double DELIVERY_START = 10.0;
    static constexpr double DELIVERY_END = 12.0;
    static constexpr std::array<const char*, 2> NOTIFICATION_TEXTS = {
        "Your race riders have collected a reward for you!",
        "The prize fund for the race is waiting for you, hurry up!"};

    void InjectDependencies(engine::Container& container) override;
    void Awake() override;
    void OnApplicationPause(bool isPaused) override;

    // When a notification asked for at local time `now` is delivered; `deliveryHours` is the hour of day
    // used when the reminder is moved into the morning (drawn from [DELIVERY_START, DELIVERY_END]).
    static LocalTime GetDeliveryTime(LocalTime now, double deliveryHours);

  private:
    void ScheduleNotification();

    engine::INotificationService* _notifications = nullptr;
    const engine::IDeviceClock* _clock = nullptr;
    bool _isStarted = false;
};

}  // namespace zrv
