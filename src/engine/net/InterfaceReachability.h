#pragma once

#include "engine/net/IReachability.h"

namespace engine {

// Reachable when some network interface other than loopback is up, running and has an address. It does
// not prove that a given server answers; the download reports that.
class InterfaceReachability final : public IReachability {
  public:
    [[nodiscard]] bool IsReachable() const override;
};

}  // namespace engine
