#pragma once

#include <filesystem>
#include <ostream>

namespace app {

// Prints the notifications kept in a notifications file (FileNotificationService's JSON lines), one a
// line: the local delivery time, two spaces, the text. Channel records are left out; a missing file or
// one without notifications is said so. Lines that cannot be read are reported on `errors` and skipped.
// Returns the exit code: 0.
int PrintScheduledNotifications(const std::filesystem::path& file, std::ostream& out, std::ostream& errors);

}  // namespace app
