#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

// Conversions between the engine's math types and Bullet's. Both use x right, y up, z forward.
namespace engine::bullet {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform ToBt(const Vector3& p, const Quaternion& q) {
    return btTransform(ToBt(q), ToBt(p));
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

}  // namespace engine::bullet
