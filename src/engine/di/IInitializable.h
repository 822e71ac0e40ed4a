#pragma once

namespace engine {

// A service the container initialises once, after the scene's objects have their dependencies, in
// execution order (Container::Initialize). Main thread.
class IInitializable {
  public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

}  // namespace engine
