#include "app/desktop/CameraFraming.h"

#include "app/desktop/FramedCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "world/ActiveCamera.h"
#include "world/track/TrackOutline.h"

namespace app {
namespace {

// The tangent of half the vertical field of view that keeps every corner of the track inside the free
// part of the screen, seen with `rotation` from `position`; 0 when a corner lies behind the camera.
float FittingTanHalf(const engine::Vector3& position, const engine::Quaternion& rotation,
                     const engine::Vector3* corners, int count, float aspect) {
    const engine::Quaternion inverse = rotation.Inverse();
    const float top = 1.0f - 2.0f * CameraFraming::TOP_COVER;
    const float bottom = 1.0f - 2.0f * CameraFraming::BOTTOM_COVER;
    const float side = 1.0f - 2.0f * CameraFraming::SIDE_MARGIN;
    // The free band's middle is where the view's centre should be; the rotation keeps the designer's aim,
    // so the band is fitted as it lies.
    float needed = 0.0f;
    for (int i = 0; i < count; ++i) {
        const engine::Vector3 local = inverse * (corners[i] - position);
        if (local.z <= 0.5f) {
            return 0.0f;
        }
        needed = std::max(needed, std::fabs(local.x) / (local.z * aspect * side));
        needed = std::max(needed, local.y > 0.0f ? local.y / (local.z * top) : -local.y / (local.z * bottom));
    }
    return needed;
}

}  // namespace

void CameraFraming::Apply(engine::Scene& scene, float aspect) {
    if (aspect <= 0.0f) {
        return;
    }
    _cameras.clear();
    for (const auto& root : scene.Roots()) {
        root->GetComponentsInChildren(_cameras, true);
    }
    for (engine::Camera* camera : _cameras) {
        engine::GameObject& object = camera->GetGameObject();
        const zrv::TrackOutline* outline = object.GetComponentInParent<zrv::TrackOutline>();
        if (outline == nullptr) {
            continue;
        }
        FramedCamera* framed = object.GetComponent<FramedCamera>();
        if (framed != nullptr && framed->Aspect == aspect) {
            continue;
        }
        engine::Transform& transform = object.GetTransform();
        if (framed == nullptr) {
            framed = &object.AddComponent<FramedCamera>();
            framed->FieldOfView = camera->FieldOfView();
            framed->LocalRotation = transform.LocalRotation();
            framed->LocalPosition = transform.LocalPosition();
        }
        framed->Aspect = aspect;

        engine::GameObject* parent = object.Parent();
        if (auto* rig = parent != nullptr ? parent->GetComponent<zrv::ActiveCamera>() : nullptr) {
            // The chase camera looks at its rig: riding farther out along the same line keeps the aim.
            transform.SetLocalPosition(framed->LocalPosition * CHASE_DISTANCE);
            rig->SetSmoothTime(CHASE_SMOOTH_SECONDS);
            continue;
        }

        const zrv::TrackLayout& layout = outline->Layout();
        const engine::Transform& track = outline->GetGameObject().GetTransform();
        const float top = layout.GroundHeight + outline->BarrierHeight();
        engine::Vector3 corners[8];
        for (int i = 0; i < 8; ++i) {
            corners[i] =
                track.TransformPoint(engine::Vector3((i & 1) != 0 ? layout.BoundsMax.x : layout.BoundsMin.x,
                                                     (i & 2) != 0 ? top : layout.GroundHeight,
                                                     (i & 4) != 0 ? layout.BoundsMax.z : layout.BoundsMin.z));
        }
        transform.SetLocalRotation(framed->LocalRotation);
        const engine::Vector3 position = transform.Position();
        engine::Quaternion best = transform.Rotation();
        float tanHalf = FittingTanHalf(position, best, corners, 8, aspect);
        if (tanHalf <= 0.0f) {
            // It does not see the whole track: the designer's view as it is.
            camera->SetFieldOfView(framed->FieldOfView);
            continue;
        }
        // Looking straight down, a quarter turn may lay the track's long side along the screen's.
        if (transform.Forward().y < -0.9f) {
            const engine::Quaternion turned =
                best * engine::Quaternion::AngleAxis(90.0f, engine::Vector3::Forward());
            const float turnedTanHalf = FittingTanHalf(position, turned, corners, 8, aspect);
            if (turnedTanHalf > 0.0f && turnedTanHalf < tanHalf * 0.9f) {
                tanHalf = turnedTanHalf;
                transform.SetRotation(turned);
            }
        }
        const float fov = 2.0f * std::atan(tanHalf) * engine::Quaternion::RAD_TO_DEG;
        camera->SetFieldOfView(std::clamp(fov, MIN_FOV, MAX_FOV));
    }
}

}  // namespace app
