#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/EngineFwd.h"
#include "engine/di/IInitializable.h"
#include "engine/math/Vector2.h"
#include "engine/reactive/Subscription.h"

namespace zrv {

class IActiveCameraSource;

// The player's tap in the racing world: a pointer press becomes a point on the terrain (vehicles do not
// stop the ray, so a tap on a car lands on the ground behind or under it), and every vehicle collider
// within the tap radius of that point gets the tap. Main thread only; a tap allocates nothing.
class PlayerActionsController final : public engine::IInitializable {
  public:
    using Dependencies = std::tuple<IActiveCameraSource&, engine::Scheduler&, engine::PointerInput&>;

    static constexpr float MAX_TAP_DISTANCE = 1000.0f;
    static constexpr size_t TAPPED_VEHICLES_BUFFER = 50;

    PlayerActionsController(IActiveCameraSource& gameController, engine::Scheduler& scheduler,
                            engine::PointerInput& pointer);
    ~PlayerActionsController() override;

    // Resolves the layers, makes the buffer and starts the per-frame tap detection.
    void Initialize() override;

    // Steps 2 onwards of a tap, at a screen point (pixels, origin lower-left). How many vehicle colliders
    // were tapped.
    int TapAt(engine::Vector2 screenPoint);

  private:
    void DetectTap();

    IActiveCameraSource& _gameController;
    engine::Scheduler& _scheduler;
    const engine::PointerInput& _pointer;
    uint32_t _terrainLayerMask = 0;
    uint32_t _vehiclesLayerMask = 0;
    std::vector<engine::Collider*> _tappedVehicles;
    engine::Subscription _tick;
};

}  // namespace zrv
