#pragma once

#include <filesystem>

#include "engine/device/IAttributionService.h"
#include "engine/storage/JsonLinesFile.h"

namespace engine {

class IDeviceClock;

// Attribution as JSON lines appended to "attribution.jsonl" in the given directory (the data directory):
// {"time": UTC text, "token": token}, plus an info log line per event. Main thread.
class FileAttributionService final : public IAttributionService {
  public:
    static constexpr const char* FILE_NAME = "attribution.jsonl";

    FileAttributionService(const IDeviceClock& clock, const std::filesystem::path& directory);

    void TrackEvent(std::string_view token) override;

    const std::filesystem::path& File() const { return _file.Path(); }

  private:
    const IDeviceClock& _clock;
    JsonLinesFile _file;
};

}  // namespace engine
