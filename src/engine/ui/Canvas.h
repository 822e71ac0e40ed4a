#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera;

// How a canvas is placed.
enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a widget tree. Screen-space canvases are laid out in canvas units: the screen size divided
// by the scale factor, which follows the screen from the reference resolution (matching width, height or
// a blend of both, as a logarithmic mix). World-space canvases sit in the scene at their transform with
// their root rect size and the scale factor 1. Main thread.
class Canvas final : public Component {
  public:
    CanvasRenderMode RenderMode() const { return _renderMode; }
    void SetRenderMode(CanvasRenderMode mode) { _renderMode = mode; }

    const Vector2& ReferenceResolution() const { return _referenceResolution; }
    // Non-positive sizes are ignored.
    void SetReferenceResolution(const Vector2& resolution);
    // 0 follows the width, 1 the height.
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match);

    // The screen in pixels; recomputes the scale factor.
    void SetScreenSize(const Vector2& pixels);
    const Vector2& ScreenSize() const { return _screenSize; }
    float ScaleFactor() const { return _scaleFactor; }
    // The root rect in canvas units (origin at the lower-left corner).
    Rect RootRect() const;
    // For world-space canvases: the root rect size in canvas units.
    void SetWorldSize(const Vector2& size) { _worldSize = size; }

    Camera* RenderCamera() const { return _renderCamera; }
    void SetRenderCamera(Camera* camera) { _renderCamera = camera; }
    // Distance in front of the render camera at which a camera-space canvas is drawn.
    float PlaneDistance() const { return _planeDistance; }
    void SetPlaneDistance(float distance) { _planeDistance = distance; }
    // Higher orders draw on top.
    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }

    // Screen pixels (origin lower-left) to canvas units, and back.
    Vector2 ScreenToCanvas(const Vector2& pixels) const { return pixels / _scaleFactor; }
    Vector2 CanvasToScreen(const Vector2& units) const { return units * _scaleFactor; }

  private:
    void Refresh();

    CanvasRenderMode _renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    Vector2 _referenceResolution{1080.0f, 1920.0f};
    float _match = 0.0f;
    Vector2 _screenSize{1080.0f, 1920.0f};
    Vector2 _worldSize{100.0f, 100.0f};
    float _scaleFactor = 1.0f;
    Camera* _renderCamera = nullptr;
    float _planeDistance = 100.0f;
    int _sortOrder = 0;
};

}  // namespace engine
