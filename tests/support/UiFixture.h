#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/reactive/CallbackList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayoutLoader.h"
#include "services/AudioManager.h"
#include "services/IAdsController.h"
#include "ui/UiManager.h"
#include "ui/UiViewPrefab.h"

namespace support {

// A rewarded-video gateway whose availability the test sets; LoadVideo makes one available and tells the
// listeners, as the real controller does when a load completes.
class FakeAdsController final : public zrv::IAdsController {
  public:
    bool IsAvailable = true;
    std::vector<std::string> Requests;

    bool IsRewardedVideoAvailable() const override { return IsAvailable; }
    engine::Subscription AddRewardedVideoLoadedListener(std::function<void()> listener) override {
        return _loaded.Add(std::move(listener));
    }
    void TryShowRewardedVideo(const std::string& placement,
                              std::function<void(zrv::AdState)> handler) override {
        Requests.push_back(placement);
        if (handler) {
            handler(zrv::AdState::RewardReceived);
        }
    }

    // A load notice; `isAvailable` is what the service reports when asked afterwards.
    void LoadVideo(bool isAvailable = true) {
        IsAvailable = isAvailable;
        _loaded.Invoke();
    }
    size_t ListenerCount() const { return _loaded.Count(); }

  private:
    engine::CallbackList<> _loaded;
};

// A main-scene slice for window tests: a container with the engine and its scheduler, the fake ads and an
// audio manager over a silent backend bound, a 1080 x 1920 canvas with the two layer containers, and the
// window manager over them. Frames are stepped by hand.
class UiFixture {
  public:
    static constexpr const char* WINDOW_SOUND = "window";
    static constexpr float FRAME = 0.125f;  // exact in binary: game time adds up without drift

    explicit UiFixture(std::vector<zrv::UiViewPrefab> prefabs) {
        _engine.Scenes().RegisterScene("Ui", [this, &prefabs](engine::Scene& scene) {
            engine::Container& container = engine::Container::CreateFor(scene);
            container.BindInstance(_engine);
            container.BindInstance(_engine.GetScheduler());
            container.BindInstance<FakeAdsController, zrv::IAdsController>(Ads);
            container.BindInstance<engine::SilentAudioBackend, engine::IAudioBackend>(Audio);
            engine::GameObject& audioObject = scene.CreateObject("AudioManager");
            auto& audioManager = audioObject.AddComponent<zrv::AudioManager>();
            audioManager.WindowSounds = {engine::AudioClip::Sweep(WINDOW_SOUND, 600.0f, 900.0f, 0.1f)};
            audioManager.SpeedBoostSounds = {engine::AudioClip::Sweep("boost", 300.0f, 600.0f, 0.1f)};
            container.BindInstance<zrv::AudioManager>(audioManager);
            engine::GameObject& canvasObject = scene.CreateObject("Canvas");
            Canvas = &canvasObject.AddComponent<engine::Canvas>();
            canvasObject.AddComponent<engine::RectTransform>().Stretch();
            for (const char* name : {"BottomCanvas", "TopCanvas"}) {
                engine::GameObject& layer = scene.CreateObject(name, &canvasObject);
                layer.AddComponent<engine::RectTransform>().Stretch();
                Layers.push_back(&layer);
            }
            engine::GameObject& managerObject = scene.CreateObject("UiManager");
            Manager = &managerObject.AddComponent<zrv::UiManager>();
            container.BindInstance<zrv::UiManager>(*Manager);
            Manager->SetViewPrefabs(std::move(prefabs));
            Manager->SetTransforms(Layers);
            container.InjectScene();
        });
        _engine.Scenes().LoadSceneNow("Ui");
    }

    void Frames(int count, float dt = FRAME) {
        for (int i = 0; i < count; ++i) {
            _engine.Frame(dt);
        }
    }
    double Time() const { return _engine.Time(); }
    void SetPaused(bool isPaused) { _engine.SetApplicationPaused(isPaused); }

    // The widget at `path` below an element's root.
    template <typename T>
    static T* Widget(const zrv::AbstractUiElement& element, std::string_view path) {
        engine::GameObject* object = engine::UiLayoutLoader::Find(element.GetGameObject(), path);
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }
    static bool IsShown(const zrv::AbstractUiElement& element, std::string_view path) {
        engine::GameObject* object = engine::UiLayoutLoader::Find(element.GetGameObject(), path);
        return object != nullptr && object->IsActiveInHierarchy();
    }
    static std::string TextOf(const zrv::AbstractUiElement& element, std::string_view path) {
        const auto* text = Widget<engine::Text>(element, path);
        return text != nullptr ? text->GetText() : "<no text at " + std::string(path) + ">";
    }
    // Presses the button at `path`; false when it cannot be pressed (hidden, missing).
    static bool Press(const zrv::AbstractUiElement& element, std::string_view path) {
        auto* button = Widget<engine::Button>(element, path);
        return button != nullptr && button->Press();
    }

    // Times the window open/close sound played.
    int WindowSounds() const {
        return static_cast<int>(std::count(Audio.PlayedEffects().begin(), Audio.PlayedEffects().end(),
                                           std::string(WINDOW_SOUND)));
    }

    engine::LogCapture Log;
    FakeAdsController Ads;
    engine::SilentAudioBackend Audio;
    zrv::UiManager* Manager = nullptr;
    engine::Canvas* Canvas = nullptr;
    std::vector<engine::GameObject*> Layers;

  private:
    engine::Engine _engine;
};

}  // namespace support
