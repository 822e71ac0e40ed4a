#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "common/Signals.h"
#include "engine/core/Engine.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/math/AnimationCurve.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "engine/ui/UiLayoutLoader.h"
#include "ui/worldspace/FlyOffText.h"
#include "ui/worldspace/FlyOffTextTemplate.h"
#include "world/IActiveCameraSource.h"
#include "world/VehicleSignals.h"

namespace zrv_test {

// The camera the test says is active.
class FakeCameraSource final : public zrv::IActiveCameraSource {
  public:
    engine::Camera* ActiveCamera() const override { return Camera; }
    engine::Camera* Camera = nullptr;
};

// A scene for world-space texts: the bus with the camera and finish-line signals, a camera source the test
// sets, and the fly-off pool and factory over a template the test chooses. Frames are stepped by hand.
// A plain object, so that a table of cases can make one scene per case.
class WorldSpaceScene {
  public:
    static constexpr float FRAME = 0.25f;  // exact in binary: progress adds up without drift

    // A world-space canvas with a canvas group and a label "Text" holding `labelText`.
    static engine::Template Layout(const std::string& labelText) {
        const std::string text = R"({"name": "Flying", "rect": {"size": [200, 50]},
            "widgets": [{"type": "Canvas", "renderMode": "WorldSpace", "worldSize": [200, 50]},
                        {"type": "CanvasGroup"}],
            "children": [{"name": "Text", "rect": {"stretch": true},
                          "widgets": [{"type": "Text", "text": ")" +
                                 labelText + R"(", "color": "red"}]}]})";
        engine::Result<engine::Template> layout = engine::UiLayoutLoader::Parse(text, "test layout");
        EXPECT_TRUE(layout) << layout.Error();
        return layout ? std::move(layout).Value() : engine::Template{};
    }
    // One second up to 2 units, the fly curve rising to 0.5 and the text fading out, both in straight lines.
    static zrv::FlyOffTextTemplate::Description Flight() {
        zrv::FlyOffTextTemplate::Description d;
        d.Layout = "Flying";
        d.LabelPath = "Text";
        d.FlyOffTime = 1.0f;
        d.FlyDirection = {0.0f, 2.0f, 0.0f};
        d.FlyCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 0.5f);
        d.FadeCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
        return d;
    }
    static engine::Template FlyOffTemplate(const std::string& labelText = "0") {
        engine::Result<engine::Template> built = zrv::FlyOffTextTemplate::Build(Flight(), Layout(labelText));
        EXPECT_TRUE(built) << built.Error();
        return built ? std::move(built).Value() : engine::Template{};
    }

    // Builds and wakes the scene; `build` adds scene objects before dependencies are filled in.
    void Compose(engine::Template flyOffText, std::function<void(engine::Scene&)> build = {}) {
        Bus.DeclareSignal<zrv::FinishLineCrossedSignal>();
        Bus.DeclareSignal<zrv::CameraChangedSignal>(true);
        Engine.Scenes().RegisterScene("World", [this, flyOffText, build](engine::Scene& scene) {
            engine::Container& container = engine::Container::CreateFor(scene);
            container.BindInstance(Bus);
            container.BindInstance<FakeCameraSource, zrv::IActiveCameraSource>(Cameras);
            engine::BindPool<zrv::FlyOffText::FlyOffDamagePool>(
                container, {flyOffText, zrv::FlyOffText::INITIAL_POOL_SIZE, zrv::FlyOffText::POOL_GROUP});
            container.BindSingle<zrv::FlyOffText::Factory>();
            if (build) {
                build(scene);
            }
            container.InjectScene();
            container.Initialize();
            Container = &container;
        });
        Scene = &Engine.Scenes().LoadSceneNow("World");
    }

    void Frames(int count, float dt = FRAME) {
        for (int i = 0; i < count; ++i) {
            Engine.Frame(dt);
        }
    }
    zrv::FlyOffText::FlyOffDamagePool& Pool() {
        return Container->Resolve<zrv::FlyOffText::FlyOffDamagePool>();
    }
    zrv::FlyOffText& Spawn(const engine::Vector3& position, const std::string& text = "42") {
        return Container->Resolve<zrv::FlyOffText::Factory>().Create(
            zrv::FlyOffTextSetup(position, text, engine::Color::White()));
    }
    // A camera object placed and turned by the test.
    engine::Camera& MakeCamera(const engine::Vector3& position, const engine::Quaternion& rotation) {
        engine::GameObject& object = Scene->CreateObject("Camera");
        object.GetTransform().SetPositionAndRotation(position, rotation);
        return object.AddComponent<engine::Camera>();
    }

    engine::LogCapture Log;
    engine::SignalBus Bus;
    FakeCameraSource Cameras;
    engine::Engine Engine;
    engine::Container* Container = nullptr;
    engine::Scene* Scene = nullptr;
};

}  // namespace zrv_test
