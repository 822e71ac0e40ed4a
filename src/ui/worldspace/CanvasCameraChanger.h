#pragma once

#include "engine/EngineFwd.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace zrv {

class IActiveCameraSource;
struct CameraChangedSignal;

// Keeps a canvas bound to the active camera: the camera active when the component gets its dependencies
// (if any), then every camera a switch announces. Main thread.
class CanvasCameraChanger : public engine::Component {
  public:
    // Scene data: the canvas to bind (may be null).
    void SetCanvas(engine::Canvas* canvas) { _canvas = canvas; }

    void InjectDependencies(engine::Container& container) override;
    void Construct(IActiveCameraSource& gameController, engine::SignalBus& signalBus);
    void OnDestroy() override;

    void OnCameraChanged(engine::Camera* camera);

  private:
    engine::Canvas* _canvas = nullptr;
    IActiveCameraSource* _gameController = nullptr;
    engine::Subscription _cameraChanged;
};

}  // namespace zrv
