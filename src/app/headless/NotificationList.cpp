#include "app/headless/NotificationList.h"

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace app {

int PrintScheduledNotifications(const std::filesystem::path& file, std::ostream& out, std::ostream& errors) {
    std::ifstream in(file);
    if (!in) {
        out << "No notifications scheduled: " << file.string() << " does not exist.\n";
        return 0;
    }
    int count = 0;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (line.empty()) {
            continue;
        }
        const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
        if (record.is_discarded() || !record.is_object()) {
            errors << "zorvane: " << file.string() << ":" << lineNumber << ": not a JSON object; skipped.\n";
            continue;
        }
        const auto body = record.find("body");
        if (body == record.end()) {
            continue;  // a channel
        }
        const auto time = record.find("deliver_at");
        const std::string deliverAt =
            time != record.end() && time->is_string() ? time->get<std::string>() : "(no delivery time)";
        out << deliverAt << "  " << (body->is_string() ? body->get<std::string>() : body->dump()) << "\n";
        ++count;
    }
    if (count == 0) {
        out << "No notifications scheduled in " << file.string() << ".\n";
    }
    return 0;
}

}  // namespace app
