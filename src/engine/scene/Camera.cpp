/*
 * Maps between viewport pixels and world space for a perspective camera. The setters log bad input
 * and keep the old values, so both mappings can divide by the viewport size without checking it.
 * Each mapping reads the object's transform afresh, and one reverses the other's pixel scaling.
 */
#include "engine/scene/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
constexpr float MIN_FIELD_OF_VIEW = 1.0f;
constexpr float MAX_FIELD_OF_VIEW = 179.0f;
constexpr float MIN_DEPTH = 1e-6f;
}  // namespace

void Camera::SetFieldOfView(float degrees) {
    // Negated range test, so that NaN, which fails both comparisons, is refused too.
    if (!(degrees >= MIN_FIELD_OF_VIEW && degrees <= MAX_FIELD_OF_VIEW)) {
        Log::Error("Camera field of view {0} is outside 1 to 179 degrees; kept {1}", degrees, _fieldOfView);
        return;
    }
    _fieldOfView = degrees;
    // Must change together with the angle, since both mappings read only this tangent.
    _tanHalfFieldOfView = TanOfHalf(degrees);
}

float Camera::TanOfHalf(float degrees) {
    return std::tan(degrees * 0.5f * Quaternion::DEG_TO_RAD);
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    if (!(nearPlane > 0.0f && farPlane > nearPlane)) {
        Log::Error("Camera clip planes {0} to {1} are not 0 < near < far; kept", nearPlane, farPlane);
        return;
    }
    _near = nearPlane;
    _far = farPlane;
}

void Camera::SetViewportSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Camera viewport {0} x {1} is empty; kept", width, height);
        return;
    }
    _pixelWidth = width;
    _pixelHeight = height;
}

Ray Camera::ScreenPointToRay(const Vector3& screenPoint) const {
    const Transform& t = GetGameObject().GetTransform();
    const float tanHalf = _tanHalfFieldOfView;
    // Pixels become -1 to 1 across the viewport: at width 1080, x = 0 gives -1, 540 gives 0 and
    // 1080 gives 1.
    const float ndcX = 2.0f * screenPoint.x / static_cast<float>(_pixelWidth) - 1.0f;
    const float ndcY = 2.0f * screenPoint.y / static_cast<float>(_pixelHeight) - 1.0f;
    // A point at depth 1 in camera space.
    const Vector3 local{ndcX * tanHalf * Aspect(), ndcY * tanHalf, 1.0f};
    const Quaternion rotation = t.Rotation();
    // `local` has z = 1, so scaling it by `_near` puts the origin exactly on the near plane.
    return {t.Position() + rotation * (local * _near), (rotation * local).Normalized()};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Transform& t = GetGameObject().GetTransform();
    const Vector3 local = t.Rotation().Inverse() * (world - t.Position());
    const float tanHalf = _tanHalfFieldOfView;
    // Keeps the divisions below finite for a point level with the camera; copysign preserves its
    // side. The returned z stays unclamped.
    const float depth = std::fabs(local.z) < MIN_DEPTH ? std::copysign(MIN_DEPTH, local.z) : local.z;
    const float ndcX = local.x / (depth * tanHalf * Aspect());
    const float ndcY = local.y / (depth * tanHalf);
    return {(ndcX + 1.0f) * 0.5f * static_cast<float>(_pixelWidth),
            (ndcY + 1.0f) * 0.5f * static_cast<float>(_pixelHeight), local.z};
}

}  // namespace engine
