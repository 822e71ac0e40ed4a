#pragma once

namespace zrv {

struct DeviceServices;

// The scene-set references of the main scene's composition root: the scene's single objects and the
// templates of the pooled objects. Filled by MainScene from the scene description.
struct GameSceneReferences {
    // The process-wide device services (analytics, attribution, clock, page opener).
    DeviceServices* Device = nullptr;
};

}  // namespace zrv
