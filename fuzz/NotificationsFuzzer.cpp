// The scheduled-notification list (--notifications) on any notifications file: lines printed or reported
// as unreadable; never a crash.
#include <sstream>

#include "FuzzSupport.h"
#include "app/headless/NotificationList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    std::ostringstream out;
    std::ostringstream errors;
    app::PrintScheduledNotifications(fuzz::InputFile(fuzz::Text(data, size), "notifications.jsonl"), out,
                                     errors);
    return 0;
}
