/*
 * Turns the element by two routes that both end in FaceElement: Update on each frame, and
 * SetCamera from Start and on camera changes. Construct must run before Start, which subscribes
 * only if it has a signal bus.
 */
#include "ui/worldspace/LookAtCamera.h"

#include "common/Signals.h"
#include "engine/di/Container.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/signals/SignalBus.h"
#include "engine/ui/Canvas.h"
#include "world/IActiveCameraSource.h"

namespace zrv {

void LookAtCamera::InjectDependencies(engine::Container& container) {
    container.Call(this, &LookAtCamera::Construct);
}

void LookAtCamera::Construct(IActiveCameraSource& game, engine::SignalBus& signalBus) {
    _game = &game;
    _signalBus = &signalBus;
}

void LookAtCamera::Start() {
    SetCamera();
    if (_signalBus != nullptr) {
        _cameraChanged = _signalBus->SubscribeNoArgs<CameraChangedSignal>([this] { SetCamera(); });
    }
}

void LookAtCamera::Update(float /*dt*/) {
    if (_game != nullptr && _game->ActiveCamera() != nullptr) {
        FaceElement();
    }
}

void LookAtCamera::OnDestroy() {
    _cameraChanged.Dispose();
}

void LookAtCamera::SetCamera() {
    engine::Camera* camera = _game != nullptr ? _game->ActiveCamera() : nullptr;
    if (camera == nullptr) {
        return;
    }
    if (_facingCanvas != nullptr) {
        _facingCanvas->SetRenderCamera(camera);
    }
    FaceElement();
}

// Both callers make sure first that there is an active camera; this method relies on it.
void LookAtCamera::FaceElement() {
    const engine::Quaternion rotation = _game->ActiveCamera()->GetGameObject().GetTransform().Rotation();
    engine::Transform& transform = GetGameObject().GetTransform();
    // The target is a point beside the element, offset against the camera's view direction. Using
    // the camera's rotation and not its position keeps elements parallel to the screen wherever
    // they stand.
    transform.LookAt(transform.Position() + rotation * engine::Vector3::Back(),
                     rotation * engine::Vector3::Up());
}

}  // namespace zrv
