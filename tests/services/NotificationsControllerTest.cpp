/*
 * Checks when a reminder is due and how the controller schedules it as the app goes to the
 * background. The delivery rule is a static function, so a table of local times tests it without a
 * scene. The scene tests bind a recording service and a virtual clock, inject and awaken the
 * scene, then call OnApplicationPause by hand and read what was recorded.
 */
#include "services/NotificationsController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/device/LocalDateTime.h"
#include "engine/device/RecordingNotificationService.h"
#include "engine/device/VirtualDeviceClock.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {

using zrv::NotificationsController;
using LocalTime = NotificationsController::LocalTime;
using namespace std::chrono;

// Builds a time in December 2026 that carries no zone: At(10, 15, 30) is the 10th at 15:30.
LocalTime At(int day, int hour, int minute) {
    return LocalTime(local_days{year{2026} / December / day}) + hours(hour) + minutes(minute);
}

TEST(NotificationsControllerTest, DeliveryIsADayLaterOrMovedIntoTheLateMorning) {
    struct Case {
        LocalTime Now;
        // Hour of the morning as a fraction, so 10.5 means 10:30. It matters only when delivery is
        // moved; the daytime rows ignore their 11.0.
        double Hours;
        LocalTime Expected;
    };
    // From 10:00 to 22:00, both included, delivery is 24 hours later. Earlier times go to the next
    // day and later ones to the day after that, at the given hour. The last row takes this over
    // the year's end: 31 December at 23:30 becomes 2 January at 10:00.
    const Case cases[] = {
        {At(10, 15, 30), 11.0, At(11, 15, 30)},  // daytime: exactly a day later
        {At(10, 22, 0), 11.0, At(11, 22, 0)},    // 22:00 itself is not late
        {At(10, 10, 0), 11.0, At(11, 10, 0)},    // 10:00 itself is not early
        {At(10, 9, 59), 10.0, At(11, 10, 0)},    // early: the next day's morning
        {At(10, 7, 0), 12.0, At(11, 12, 0)},
        {At(10, 22, 1), 10.5, At(12, 10, 30)},  // late: two calendar days later
        {At(10, 23, 0), 12.0, At(12, 12, 0)},
        {At(31, 23, 30), 10.0, LocalTime(local_days{year{2027} / January / 2}) + hours(10)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NotificationsController::GetDeliveryTime(c.Now, c.Hours), c.Expected)
            << engine::LocalDateTime::Format(c.Now);
    }
}

class NotificationsSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Local time is the process's zone; a fixed zone keeps the assertions exact.
        setenv("TZ", "UTC", 1);
        // The C library may keep the zone it read earlier; this call makes it take up the new TZ.
        tzset();
        engine::Container& container = engine::Container::CreateFor(_scene);
        container.BindInstance<engine::INotificationService>(_service);
        container.BindInstance<engine::IDeviceClock>(_clock);
        _controller = &_scene.CreateObject("Notifications").AddComponent<NotificationsController>();
        // Bindings and the component have to be in place before injection, and injection comes
        // before Awaken so that the component wakes with its services.
        container.InjectScene();
        _scene.Awaken();
    }

    engine::Scene _scene{"Test"};
    engine::RecordingNotificationService _service;
    // 2026-12-23 15:30:00 UTC.
    engine::VirtualDeviceClock _clock{system_clock::time_point(seconds(1798039800))};
    NotificationsController* _controller = nullptr;
    engine::LogCapture _log;
};

TEST_F(NotificationsSceneTest, RegistersTheChannelOnceAndSchedulesOnEveryTripToTheBackground) {
    ASSERT_EQ(_service.Channels().size(), 1u);
    const engine::NotificationChannel& channel = _service.Channels()[0];
    EXPECT_EQ(channel.Id, "zrv_channel");
    EXPECT_EQ(channel.Name, "Zorvane Channel");
    EXPECT_EQ(channel.Description, "Zorvane notifications");
    EXPECT_TRUE(channel.ShowsBadge);
    EXPECT_FALSE(channel.ShowsLights);
    EXPECT_TRUE(channel.Vibrates);
    EXPECT_EQ(channel.VibrationPattern, (std::vector<int64_t>{500, 100, 100, 100}));

    _controller->OnApplicationPause(false);
    EXPECT_TRUE(_service.Scheduled().empty());

    // Two pauses in a row leave two entries: the later one neither replaces the earlier nor is
    // skipped.
    _controller->OnApplicationPause(true);
    _controller->OnApplicationPause(true);
    ASSERT_EQ(_service.Scheduled().size(), 2u);
    const engine::LocalNotification& n = *_service.Scheduled()[0];
    EXPECT_EQ(n.SmallIcon(), "push_icon_small");
    EXPECT_EQ(n.LargeIcon(), "push_icon_big");
    EXPECT_TRUE(n.Body() == NotificationsController::NOTIFICATION_TEXTS[0] ||
                n.Body() == NotificationsController::NOTIFICATION_TEXTS[1]);
    ASSERT_TRUE(n.DeliveryTime().has_value());
    // The clock's 15:30 is daytime, so the result is exactly a day later whichever morning hour
    // was chosen.
    EXPECT_EQ(engine::LocalDateTime::Format(*n.DeliveryTime()), "2026-12-24 15:30:00");
    EXPECT_TRUE(_log.Contains("Scheduled a notification at Thursday, 24 December 2026 with text \"" +
                              n.Body() + "\"."));
}

TEST_F(NotificationsSceneTest, ANotificationThatCannotBeMadeIsLoggedAndTheNextPauseTriesAgain) {
    _service.IsFull = true;
    _controller->OnApplicationPause(true);
    EXPECT_TRUE(_log.Contains("Failed to create notification."));
    EXPECT_EQ(_log.ErrorCount(), 1u);
    _service.IsFull = false;
    _controller->OnApplicationPause(true);
    // One entry, not two: the failed attempt is not made up for later.
    EXPECT_EQ(_service.Scheduled().size(), 1u);
}

}  // namespace
