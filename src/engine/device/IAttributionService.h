#pragma once

#include <string_view>

namespace engine {

// The attribution sink: events identified by a token and nothing else. Main thread.
class IAttributionService {
  public:
    virtual ~IAttributionService() = default;
    virtual void TrackEvent(std::string_view token) = 0;
};

}  // namespace engine
