/*
 * Applies the current camera to the canvas once in Construct, then again from each camera change
 * signal until OnDestroy drops the subscription.
 */
#include "ui/worldspace/CanvasCameraChanger.h"

#include "common/Signals.h"
#include "engine/di/Container.h"
#include "engine/signals/SignalBus.h"
#include "engine/ui/Canvas.h"
#include "world/IActiveCameraSource.h"

namespace zrv {

void CanvasCameraChanger::InjectDependencies(engine::Container& container) {
    container.Call(this, &CanvasCameraChanger::Construct);
}

void CanvasCameraChanger::Construct(IActiveCameraSource& gameController, engine::SignalBus& signalBus) {
    _gameController = &gameController;
    // The signal reports only later changes, so the camera already active is applied here.
    // SetCanvas should come first: without a canvas OnCameraChanged skips the camera and does not
    // remember it.
    if (engine::Camera* camera = _gameController->ActiveCamera()) {
        OnCameraChanged(camera);
    }
    _cameraChanged = signalBus.Subscribe<CameraChangedSignal>(
        [this](const CameraChangedSignal& signal) { OnCameraChanged(signal.Camera); });
}

void CanvasCameraChanger::OnDestroy() {
    _cameraChanged.Dispose();
}

void CanvasCameraChanger::OnCameraChanged(engine::Camera* camera) {
    if (_canvas != nullptr) {
        _canvas->SetRenderCamera(camera);
    }
}

}  // namespace zrv
