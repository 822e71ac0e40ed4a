#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Canvas::SetReferenceResolution(const Vector2& resolution) {
    if (resolution.x > 0.0f && resolution.y > 0.0f) {
        _referenceResolution = resolution;
        Refresh();
    }
}

void Canvas::SetMatchWidthOrHeight(float match) {
    _match = std::clamp(match, 0.0f, 1.0f);
    Refresh();
}

void Canvas::SetScreenSize(const Vector2& pixels) {
    if (pixels.x > 0.0f && pixels.y > 0.0f) {
        _screenSize = pixels;
        Refresh();
    }
}

void Canvas::Refresh() {
    if (_renderMode == CanvasRenderMode::WorldSpace) {
        _scaleFactor = 1.0f;
        return;
    }
    // A logarithmic blend keeps the result symmetric: a screen twice as wide and half as tall as the
    // reference scales by 1 at match 0.5.
    const float logWidth = std::log2(_screenSize.x / _referenceResolution.x);
    const float logHeight = std::log2(_screenSize.y / _referenceResolution.y);
    _scaleFactor = std::exp2(logWidth + (logHeight - logWidth) * _match);
}

Rect Canvas::RootRect() const {
    if (_renderMode == CanvasRenderMode::WorldSpace) {
        return {0.0f, 0.0f, _worldSize.x, _worldSize.y};
    }
    return {0.0f, 0.0f, _screenSize.x / _scaleFactor, _screenSize.y / _scaleFactor};
}

}  // namespace engine
