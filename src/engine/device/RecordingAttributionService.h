#pragma once

#include <string>
#include <vector>

#include "engine/device/IAttributionService.h"

namespace engine {

// Attribution that only remembers the tokens it was given; for tests and headless runs.
class RecordingAttributionService final : public IAttributionService {
  public:
    void TrackEvent(std::string_view token) override { _tokens.emplace_back(token); }

    const std::vector<std::string>& Tokens() const { return _tokens; }
    void Clear() { _tokens.clear(); }

  private:
    std::vector<std::string> _tokens;
};

}  // namespace engine
