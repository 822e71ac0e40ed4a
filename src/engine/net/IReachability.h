#pragma once

namespace engine {

// Answers whether the device has a network to download from. Called on the main thread.
class IReachability {
  public:
    virtual ~IReachability() = default;
    [[nodiscard]] virtual bool IsReachable() const = 0;
};

}  // namespace engine
