/*
 * Prints the notifications stored in a file with one JSON object per line. The file is read whole
 * within a size limit, and a bad line is reported without stopping the rest. A missing file is an
 * ordinary empty answer with code 0; any other failed read gives 1.
 */
#include "app/headless/NotificationList.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/storage/BoundedFile.h"
#include "engine/storage/BoundedJson.h"

namespace app {

int PrintScheduledNotifications(const std::filesystem::path& file, std::ostream& out, std::ostream& errors) {
    const engine::FileRead read = engine::BoundedFile::Read(file, MAX_NOTIFICATIONS_FILE_BYTES);
    if (read.Status == engine::FileReadStatus::Missing) {
        out << "No notifications scheduled: " << file.string() << " does not exist.\n";
        return 0;
    }
    if (!read.IsRead()) {
        errors << "zorvane: " << read.Error << "\n";
        return 1;
    }
    int count = 0;
    int lineNumber = 0;
    const std::string_view text = read.Text;
    for (size_t start = 0; start < text.size();) {
        // Without a final newline, find returns npos and the minimum turns that into the end of
        // the text. For "a\nb" the lines end at 1 and 3, and a start of 4 ends the loop.
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank lines are skipped, so the number in an error matches the line in
        // the file.
        ++lineNumber;
        if (line.empty()) {
            continue;
        }
        const engine::Result<engine::ParsedJson> parsed = engine::BoundedJson::Parse(line);
        if (!parsed || !parsed.Value().Value.is_object()) {
            errors << "zorvane: " << file.string() << ":" << lineNumber << ": not a JSON object; skipped.\n";
            continue;
        }
        const nlohmann::json& record = parsed.Value().Value;
        const auto body = record.find("body");
        if (body == record.end()) {
            continue;  // a channel
        }
        const auto time = record.find("deliver_at");
        const std::string deliverAt =
            time != record.end() && time->is_string() ? time->get<std::string>() : "(no delivery time)";
        // A body that is not a string is still listed, as an excerpt of its JSON.
        out << deliverAt << "  "
            << (body->is_string() ? body->get<std::string>() : engine::BoundedJson::Excerpt(*body)) << "\n";
        ++count;
    }
    if (count == 0) {
        out << "No notifications scheduled in " << file.string() << ".\n";
    }
    return 0;
}

}  // namespace app
