#pragma once

#include "engine/EngineFwd.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace zrv {

class IActiveCameraSource;

// Keeps a world-space element turned towards the active camera: every frame it takes the camera's
// orientation with its forward axis reversed, and on every camera switch it also points its canvas at the
// new camera. Without an active camera it changes nothing. Main thread.
class LookAtCamera : public engine::Component {
  public:
    // Scene data: the canvas pointed at the camera (may be null).
    void SetFacingCanvas(engine::Canvas* canvas) { _facingCanvas = canvas; }
    engine::Canvas* FacingCanvas() const { return _facingCanvas; }

    void InjectDependencies(engine::Container& container) override;
    void Construct(IActiveCameraSource& game, engine::SignalBus& signalBus);

    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // Binds the canvas to the active camera and faces it.
    void SetCamera();

  private:
    void FaceElement();

    engine::Canvas* _facingCanvas = nullptr;
    IActiveCameraSource* _game = nullptr;
    engine::SignalBus* _signalBus = nullptr;
    engine::Subscription _cameraChanged;
};

}  // namespace zrv
