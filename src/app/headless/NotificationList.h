#pragma once

#include <cstddef>
#include <filesystem>
#include <ostream>

namespace app {

// The largest notifications file listed: years of reminders take a few megabytes.
inline constexpr size_t MAX_NOTIFICATIONS_FILE_BYTES = 64u << 20;

// Prints the notifications kept in a notifications file (FileNotificationService's JSON lines), one a
// line: the local delivery time, two spaces, the text. Channel records are left out; a missing file or
// one without notifications is said so. Lines that cannot be read (not JSON, nested too deep) are
// reported on `errors` and skipped. Returns the exit code: 0, or 1 (said on `errors`) when the file is
// not a regular file, is larger than MAX_NOTIFICATIONS_FILE_BYTES or cannot be read.
int PrintScheduledNotifications(const std::filesystem::path& file, std::ostream& out, std::ostream& errors);

}  // namespace app
