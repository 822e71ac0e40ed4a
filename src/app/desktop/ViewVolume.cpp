/*
 * Decides whether a box or sphere may be visible by testing it against planes computed once from
 * the camera. Each plane keeps an inward unit normal and an offset, so the dot product plus the
 * offset is a signed distance, positive inside. A shape outside the view but not wholly behind one
 * single plane still counts as seen, which costs a needless draw but loses nothing visible.
 */
#include "app/desktop/ViewVolume.h"

#include <cmath>

#include "engine/math/Quaternion.h"

namespace app {

using V = engine::Vector3;

// The axes must be unit length and at right angles, or the planes tilt.
ViewVolume::ViewVolume(const V& position, const V& right, const V& up, const V& forward, float fieldOfView,
                       float aspect, float farDistance) {
    const float tanHalf = std::tan(fieldOfView * 0.5f * engine::Quaternion::DEG_TO_RAD);
    const float tanHalfX = tanHalf * aspect;
    // Inward normals of the side planes through the camera.
    const V normals[4] = {
        (forward * tanHalfX + right).Normalized(),  // left plane
        (forward * tanHalfX - right).Normalized(),  // right plane
        (forward * tanHalf + up).Normalized(),      // bottom plane
        (forward * tanHalf - up).Normalized(),      // top plane
    };
    for (int i = 0; i < 4; ++i) {
        _planes[i] = {normals[i], -V::Dot(normals[i], position)};
    }
    // With the camera at the origin and a far distance of 100, a point 120 ahead gives -120 + 100
    // = -20, outside.
    _planes[4] = {-forward, V::Dot(forward, position) + farDistance};
}

bool ViewVolume::Sees(const V& min, const V& max) const {
    for (const Plane& plane : _planes) {
        // The box corner farthest along the plane's normal.
        const V far(plane.Normal.x >= 0.0f ? max.x : min.x, plane.Normal.y >= 0.0f ? max.y : min.y,
                    plane.Normal.z >= 0.0f ? max.z : min.z);
        // If even this corner is behind the plane, the whole box is.
        if (V::Dot(plane.Normal, far) + plane.Offset < 0.0f) {
            return false;
        }
    }
    return true;
}

bool ViewVolume::Sees(const V& centre, float radius) const {
    for (const Plane& plane : _planes) {
        if (V::Dot(plane.Normal, centre) + plane.Offset < -radius) {
            return false;
        }
    }
    return true;
}

}  // namespace app
