#pragma once

namespace zrv {

// The scene-set references of the main scene's composition root: the scene's single objects and the
// templates of the pooled objects. Filled by MainScene from the scene description.
struct GameSceneReferences {};

}  // namespace zrv
