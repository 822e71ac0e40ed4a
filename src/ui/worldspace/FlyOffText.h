#pragma once

#include <cstddef>

#include "engine/EngineFwd.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "engine/pool/Factory.h"
#include "engine/pool/IPoolable.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Component.h"
#include "ui/worldspace/FlyOffTextSetup.h"

namespace zrv {

// A pooled text in the scene: shown at a world position, it moves along its fly direction as its fly curve
// says, fades as its fade curve says, and goes back to its pool when the flight is over. The per-frame
// step does not allocate. Main thread.
class FlyOffText : public engine::Component, public engine::IPoolable<FlyOffTextSetup> {
  public:
    class FlyOffDamagePool;
    class Factory;

    static constexpr size_t INITIAL_POOL_SIZE = 10;
    static constexpr const char* POOL_GROUP = "FlyOffTexts";
    static constexpr float DEFAULT_FLY_OFF_TIME = 1.0f;

    // Scene data of the template, given to every copy when it is built.
    struct Parts {
        engine::Text* Label = nullptr;               // the text shown
        engine::CanvasGroup* CanvasGroup = nullptr;  // its opacity fades the text
        float FlyOffTime = DEFAULT_FLY_OFF_TIME;     // seconds of one flight; not positive: the default
        engine::Vector3 FlyDirection;                // offset from the start where the fly curve is 1
        engine::AnimationCurve FlyCurve;             // over the flight progress 0..1
        engine::AnimationCurve FadeCurve;            // opacity over the flight progress 0..1
    };
    void SetParts(Parts parts);

    void OnSpawned(const FlyOffTextSetup& setup, engine::IObjectPool& pool) override;
    void OnDespawned() override;
    void Update(float dt) override;

    [[nodiscard]] bool IsAnimating() const { return _isAnimating; }
    float Progress() const { return _progress; }
    float FlyOffTime() const { return _flyOffTime; }
    engine::Text* Label() const { return _text; }

  private:
    float _flyOffTime = DEFAULT_FLY_OFF_TIME;
    engine::Vector3 _flyDirection;
    engine::Text* _text = nullptr;
    engine::CanvasGroup* _canvasGroup = nullptr;
    engine::AnimationCurve _flyCurve;
    engine::AnimationCurve _fadeCurve;

    engine::IObjectPool* _pool = nullptr;
    bool _isAnimating = false;
    float _progress = 0.0f;
    engine::Vector3 _initialPosition;
};

// The pool of fly-off texts.
class FlyOffText::FlyOffDamagePool final : public engine::ObjectPool<FlyOffTextSetup, FlyOffText> {
  public:
    using ObjectPool::ObjectPool;
};

// Hands out fly-off texts from their pool.
class FlyOffText::Factory final : public engine::Factory<FlyOffTextSetup, FlyOffText> {
  public:
    using engine::Factory<FlyOffTextSetup, FlyOffText>::Factory;
};

}  // namespace zrv
