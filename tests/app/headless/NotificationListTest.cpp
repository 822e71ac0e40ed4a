/*
 * Checks the list printed from a file of notification records, one to a line. A
 * FileNotificationService or the test itself writes the file, and PrintScheduledNotifications puts
 * the list on one stream and its complaints on the other. Broken lines and a missing file still
 * return 0; a path that is not a regular file returns 1.
 */
#include "app/headless/NotificationList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/device/FileNotificationService.h"
#include "engine/device/NotificationChannel.h"
#include "support/TempDirectory.h"

namespace {

using namespace std::chrono;

TEST(NotificationListTest, PrintsWhatTheServiceScheduledAndSkipsChannelsAndBrokenLines) {
    support::TempDirectory dir;
    engine::FileNotificationService service(dir.Path());
    engine::NotificationChannel channel;
    channel.Id = "zrv_channel";
    service.Initialize({channel});
    const auto schedule = [&](const char* body, std::optional<engine::LocalNotification::LocalTime> at) {
        auto notification = service.CreateNotification();
        notification->SetBody(body);
        notification->SetDeliveryTime(at);
        service.Schedule(std::move(notification));
    };
    // A local_days value carries no time zone, so the expected 15:30:00 is the same on every
    // machine.
    schedule("Come back!", local_days{2026y / December / 24} + hours(15) + minutes(30));
    std::ofstream(service.File(), std::ios::app) << "not json\n";
    schedule("Undated", std::nullopt);

    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(app::PrintScheduledNotifications(service.File(), out, errors), 0);
    EXPECT_EQ(out.str(), "2026-12-24 15:30:00  Come back!\n(no delivery time)  Undated\n");
    EXPECT_NE(errors.str().find(":3: not a JSON object"), std::string::npos) << errors.str();
}

TEST(NotificationListTest, DeepOrHugeRecordsAndSpecialFilesNeitherCrashNorHang) {
    support::TempDirectory dir;
    const std::filesystem::path file = dir / "notifications.jsonl";
    std::string wide = "[1";
    for (int i = 1; i < 50000; ++i) {
        wide += ",1";
    }
    // The first record nests 100000 arrays, enough to exhaust the stack of a parser that recurses
    // per level. The second is valid, and its body is described by its size: 1 + 49999 = 50000
    // elements.
    std::ofstream(file) << R"({"body":)" << std::string(100000, '[') << std::string(100000, ']') << "}\n"
                        << R"({"body":)" << wide << R"(],"deliver_at":"soon"})"
                        << "\n";
    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(app::PrintScheduledNotifications(file, out, errors), 0);
    EXPECT_NE(errors.str().find(":1: not a JSON object; skipped."), std::string::npos) << errors.str();
    EXPECT_EQ(out.str(), "soon  an array of 50000\n");

    std::filesystem::remove(file);
    // Opening a FIFO for reading blocks until a writer comes, so the file type has to be looked at
    // first.
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    errors.str("");
    EXPECT_EQ(app::PrintScheduledNotifications(file, out, errors), 1);
    EXPECT_NE(errors.str().find("is not a regular file"), std::string::npos) << errors.str();
}

TEST(NotificationListTest, AMissingFileOrOneWithOnlyChannelsSaysSo) {
    support::TempDirectory dir;
    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(app::PrintScheduledNotifications(dir / "notifications.jsonl", out, errors), 0);
    EXPECT_NE(out.str().find("No notifications scheduled: "), std::string::npos) << out.str();

    engine::FileNotificationService service(dir.Path());
    service.Initialize({engine::NotificationChannel{}});
    out.str("");
    EXPECT_EQ(app::PrintScheduledNotifications(service.File(), out, errors), 0);
    EXPECT_NE(out.str().find("No notifications scheduled in "), std::string::npos) << out.str();
    EXPECT_TRUE(errors.str().empty());
}

}  // namespace
