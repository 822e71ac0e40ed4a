/*
 * Builds poses as a 3 x 3 matrix plus a translation, applies them to points and directions, and
 * chains them. The matrix is stored column by column, so M[0] to M[2] hold the image of the x
 * axis, and every method here relies on that order.
 */
#include "app/desktop/Affine.h"

#include <cmath>

#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"

namespace app {

Affine Affine::Of(const engine::Transform& transform) {
    const engine::Quaternion rotation = transform.Rotation();
    const engine::Vector3 scale = transform.LossyScale();
    Affine a;
    // Each axis is scaled before it is rotated, so the scale acts along the object's own axes.
    const engine::Vector3 x = rotation * engine::Vector3(scale.x, 0.0f, 0.0f);
    const engine::Vector3 y = rotation * engine::Vector3(0.0f, scale.y, 0.0f);
    const engine::Vector3 z = rotation * engine::Vector3(0.0f, 0.0f, scale.z);
    a.M[0] = x.x, a.M[1] = x.y, a.M[2] = x.z;
    a.M[3] = y.x, a.M[4] = y.y, a.M[5] = y.z;
    a.M[6] = z.x, a.M[7] = z.y, a.M[8] = z.z;
    a.T = transform.Position();
    return a;
}

Affine Affine::Translation(const engine::Vector3& offset) {
    Affine a;
    a.T = offset;
    return a;
}

Affine Affine::Heading(float degrees, const engine::Vector3& offset) {
    const float radians = degrees * engine::Quaternion::DEG_TO_RAD;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // At 90 degrees c is 0 and s is 1, so z goes to (1, 0, 0) and x to (0, 0, -1); the y column
    // keeps its default.
    Affine a;
    // x turns towards -z, z towards +x: a positive heading turns right, as the tracks use it.
    a.M[0] = c, a.M[1] = 0.0f, a.M[2] = -s;
    a.M[6] = s, a.M[7] = 0.0f, a.M[8] = c;
    a.T = offset;
    return a;
}

// Leaves T out, as a direction has no place; lengths still change with the scale.
engine::Vector3 Affine::Direction(const engine::Vector3& d) const {
    return {M[0] * d.x + M[3] * d.y + M[6] * d.z, M[1] * d.x + M[4] * d.y + M[7] * d.z,
            M[2] * d.x + M[5] * d.y + M[8] * d.z};
}

engine::Vector3 Affine::Point(const engine::Vector3& p) const {
    return Direction(p) + T;
}

Affine Affine::Then(const Affine& local) const {
    Affine a;
    for (int column = 0; column < 3; ++column) {
        // Columns are directions, so only the offset below goes through Point.
        const engine::Vector3 c =
            Direction({local.M[column * 3], local.M[column * 3 + 1], local.M[column * 3 + 2]});
        a.M[column * 3] = c.x;
        a.M[column * 3 + 1] = c.y;
        a.M[column * 3 + 2] = c.z;
    }
    a.T = Point(local.T);
    return a;
}

}  // namespace app
