#pragma once

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

// A perspective camera looking along its object's forward (+z), up its object's up. Screen points are in
// pixels of the viewport, origin at the bottom-left corner, y up; z of a screen point is the distance in
// metres in front of the camera, along its forward axis.
class Camera : public Component {
  public:
    // Vertical field of view in degrees.
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees);
    float NearClipPlane() const { return _near; }
    float FarClipPlane() const { return _far; }
    void SetClipPlanes(float nearPlane, float farPlane);
    int PixelWidth() const { return _pixelWidth; }
    int PixelHeight() const { return _pixelHeight; }
    void SetViewportSize(int width, int height);
    float Aspect() const { return static_cast<float>(_pixelWidth) / static_cast<float>(_pixelHeight); }

    // The ray from the near plane through `screenPoint` (z ignored), with a unit direction.
    Ray ScreenPointToRay(const Vector3& screenPoint) const;
    // Where `world` appears on the viewport; z < 0 means behind the camera.
    Vector3 WorldToScreenPoint(const Vector3& world) const;

  private:
    static float TanOfHalf(float degrees);

    float _fieldOfView = 60.0f;
    // Kept with the field of view: the viewport maps use it every frame.
    float _tanHalfFieldOfView = TanOfHalf(_fieldOfView);
    float _near = 0.3f;
    float _far = 1000.0f;
    int _pixelWidth = 1080;
    int _pixelHeight = 1920;
};

}  // namespace engine
