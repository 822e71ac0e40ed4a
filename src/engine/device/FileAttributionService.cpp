#include "engine/device/FileAttributionService.h"

#include "engine/device/IDeviceClock.h"
#include "engine/device/Timestamp.h"
#include "engine/log/Log.h"

namespace engine {

FileAttributionService::FileAttributionService(const IDeviceClock& clock,
                                               const std::filesystem::path& directory)
    : _clock(clock), _file(directory / FILE_NAME) {}

void FileAttributionService::TrackEvent(std::string_view token) {
    Log::Debug("Attribution event: {}", token);
    const nlohmann::json record = {{"time", FormatUtcTimestamp(_clock.Now())}, {"token", std::string(token)}};
    std::string error;
    if (!_file.Append(record, &error)) {
        Log::Error("Attribution event not stored: {}", error);
    }
}

}  // namespace engine
