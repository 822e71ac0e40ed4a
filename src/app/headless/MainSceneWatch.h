#pragma once

#include <memory>

#include "engine/EngineFwd.h"

namespace app {

// How a headless observer finds the main scene it should listen to, and learns that a new one runs (the
// first, or one rebuilt after a reset): it leaves a marker the scene keeps to its end and watches it
// expire. Unlike comparing addresses, a rebuilt scene at the old one's address is still new.
class MainSceneWatch {
  public:
    // The container of the composed main scene, if that is the active `scene`; `isNew` says whether it is
    // not the one seen last (a new marker is then left in it).
    engine::Container* Check(engine::Scene* scene, bool& isNew);
    // Whether the scene seen last still runs.
    [[nodiscard]] bool IsAlive() const { return !_marker.expired(); }
    void Forget() { _marker.reset(); }

  private:
    std::weak_ptr<void> _marker;
};

}  // namespace app
