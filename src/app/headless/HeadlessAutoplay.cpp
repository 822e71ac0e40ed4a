/*
 * Plays the game during a headless run and records what came of it. Update is the only driver: it
 * looks at the racing view, samples the progress and presses a button, each at its own pace on the
 * engine's clock. Open windows come before the heads-up display, and a turn spent on a window
 * leaves the display alone. The counters and the timeline live as long as the player, while
 * whatever belongs to a scene is dropped when a new one is attached. FillReport writes the
 * collected results into the run's report.
 */
#include "app/headless/HeadlessAutoplay.h"

#include <cmath>

#include "app/headless/UiPress.h"
#include "common/Signals.h"
#include "economy/GameController.h"
#include "economy/UpgradesManager.h"
#include "engine/core/Engine.h"
#include "engine/di/Container.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayoutLoader.h"
#include "portfolio/MapToken.h"
#include "portfolio/PortfolioManager.h"
#include "ui/UiManager.h"
#include "ui/hud/HUDController.h"
#include "ui/windows/BoosterWindow.h"
#include "ui/windows/CheatsWindow.h"
#include "ui/windows/GlobalMapWindow.h"
#include "ui/windows/InvestmentButton.h"
#include "ui/windows/InvestmentWindow.h"
#include "ui/windows/LevelUpWindow.h"
#include "ui/windows/LocationPanel.h"
#include "ui/windows/RateUsWindow.h"
#include "ui/windows/SettingsWindow.h"
#include "ui/windows/WelcomeBackWindow.h"
#include "world/Location.h"
#include "world/LocationsManager.h"
#include "world/VehicleSignals.h"

namespace app {

// Only the tapper takes the seed; the choices made in this class follow from the scene and the
// clock alone.
HeadlessAutoplay::HeadlessAutoplay(engine::Engine& engine, AutoplayPolicy policy, uint64_t seed)
    : _engine(engine), _policy(policy), _tapper(seed) {}

// Attaches before handing the container out, so the subscriptions and the tapper already belong to
// the new scene when Update uses it. A new scene must come with a container, since it is
// dereferenced without a test.
engine::Container* HeadlessAutoplay::MainSceneContainer() {
    bool isNew = false;
    engine::Container* container = _scene.Check(_engine.ActiveScene(), isNew);
    if (isNew) {
        Attach(*container);
    }
    return container;
}

// Moves the player to another scene. The counters are not reset, so they add up over all scenes of
// the run. Without a signal bus the subscriptions stay empty, and boosts, rescues and opened
// locations are no longer counted.
void HeadlessAutoplay::Attach(engine::Container& container) {
    _tapper.Forget();
    // The pointer refers to a window of the scene left behind. It is only ever compared, but a new
    // window at the same address would inherit the old waiting time.
    _waitingWindow = nullptr;
    _boosted.Dispose();
    _rescued.Dispose();
    _locationChanged.Dispose();
    if (engine::SignalBus* bus = container.TryResolve<engine::SignalBus>()) {
        _boosted = bus->SubscribeNoArgs<zrv::VehicleBoostedSignal>([this] { ++_counters.Boosts; });
        _rescued = bus->SubscribeNoArgs<zrv::VehicleRescuedSignal>([this] { ++_counters.Rescues; });
        _locationChanged = bus->SubscribeNoArgs<zrv::LocationChangedSignal>([this] {
            ++_counters.LocationsOpened;
            // What the tapper remembers concerns the cars of the track just left.
            _tapper.Forget();
        });
    }
}

void HeadlessAutoplay::Update() {
    const double now = _engine.Time();
    if (now < _nextLook) {
        return;
    }
    // Set before the scene is looked up, so that a time without a main scene is also polled at
    // this pace and not on every frame. Each due time counts from now, so a jump of the clock
    // leads to one action and not to a burst of missed ones.
    _nextLook = now + LOOK_INTERVAL_SECONDS;
    engine::Container* container = MainSceneContainer();
    if (container == nullptr) {
        return;
    }
    // The look comes first because Act asks the tapper whether it wants another camera. Sampling
    // and pressing happen only on a look, so their intervals are rounded up to the next one.
    Look(*container);
    if (now >= _nextSample) {
        _nextSample = now + SAMPLE_INTERVAL_SECONDS;
        Sample(*container);
    }
    if (now >= _nextPress) {
        _nextPress = now + PRESS_INTERVAL_SECONDS;
        Act(*container);
    }
}

// Adds one timeline entry. The minute is rounded to the nearest whole one, so a sample taken at
// 600.05 s is entered as 10. Money is stored as text, and the location is an empty string when
// there is no current track.
void HeadlessAutoplay::Sample(engine::Container& container) {
    zrv::PortfolioManager& portfolio = container.Resolve<zrv::PortfolioManager>();
    zrv::LocationsManager* locations = container.TryResolve<zrv::LocationsManager>();
    const zrv::Location* location = locations != nullptr ? locations->CurrentLocation() : nullptr;
    _timeline.push_back({{"minute", std::lround(_engine.Time() / 60.0)},
                         {"money", portfolio.Money().Value().ToString()},
                         {"level", portfolio.Level().Value()},
                         {"location", location != nullptr ? location->LocationName : std::string()}});
}

// The track and the camera are passed as null when the scene does not have them; the tapper is
// updated either way.
void HeadlessAutoplay::Look(engine::Container& container) {
    zrv::LocationsManager* locations = container.TryResolve<zrv::LocationsManager>();
    zrv::GameController* game = container.TryResolve<zrv::GameController>();
    _tapper.Update(_engine.Time(), locations != nullptr ? locations->CurrentLocation() : nullptr,
                   game != nullptr ? game->ActiveCamera() : nullptr, _engine.Pointer(), _counters);
}

// One turn of the player's hand. A window that is merely being waited on also ends the turn, so
// the display is not pressed while it is open.
void HeadlessAutoplay::Act(engine::Container& container) {
    zrv::PortfolioManager& portfolio = container.Resolve<zrv::PortfolioManager>();
    zrv::UiManager* ui = container.TryResolve<zrv::UiManager>();
    if (ui != nullptr && AnswerWindows(*ui, portfolio)) {
        return;
    }
    if (zrv::HUDController* hud = container.TryResolve<zrv::HUDController>()) {
        _hud.Act(*hud, container.TryResolve<zrv::UpgradesManager>(), portfolio.Level().Value(),
                 _tapper.WantsOtherCamera(), _engine.Time(), _counters);
    }
}

// Returns true whenever the window exists, even if nothing was pressed, which tells the caller
// that the turn is used up. A window first seen at 100.0 s has its video button tried on each
// turn; from 103.0 s on the close button is tried as well. If closing fails the wait is kept, so
// both are tried again on the next turn.
bool HeadlessAutoplay::Answer(const zrv::AbstractUiElement* window, const char* video, const char* close) {
    if (window == nullptr) {
        return false;
    }
    engine::GameObject& root = window->GetGameObject();
    if (UiPress::At(root, video, _counters)) {
        ++_counters.VideosAccepted;
        _waitingWindow = nullptr;
        return true;
    }
    if (_waitingWindow != window) {
        // The video button shows once a video has loaded; a player waits a moment for it.
        _waitingWindow = window;
        _waitingSince = _engine.Time();
        return true;
    }
    if (_engine.Time() - _waitingSince >= VIDEO_WAIT_SECONDS && UiPress::At(root, close, _counters)) {
        ++_counters.WindowsClosed;
        _waitingWindow = nullptr;
    }
    return true;
}

// Deals with at most one window per call, in a fixed order. The || chain stops at the first window
// found, so the shared waiting state is not overwritten by another of these windows in the same
// turn.
bool HeadlessAutoplay::AnswerWindows(zrv::UiManager& ui, const zrv::PortfolioManager& portfolio) {
    if (Answer(ui.GetWindow<zrv::LevelUpWindow>(), zrv::LevelUpWindow::CLAIM_DOUBLE_REWARD_BUTTON,
               zrv::LevelUpWindow::CLOSE_BUTTON) ||
        Answer(ui.GetWindow<zrv::WelcomeBackWindow>(), zrv::WelcomeBackWindow::CLAIM_DOUBLE_REWARD_BUTTON,
               zrv::WelcomeBackWindow::CLOSE_BUTTON) ||
        Answer(ui.GetWindow<zrv::BoosterWindow>(), zrv::BoosterWindow::GET_BUTTON,
               zrv::BoosterWindow::CLOSE_BUTTON) ||
        Answer(ui.GetWindow<zrv::InvestmentWindow>(), zrv::InvestmentWindow::GET_BUTTON,
               zrv::InvestmentWindow::CLOSE_BUTTON)) {
        return true;
    }
    if (const zrv::GlobalMapWindow* map = ui.GetWindow<zrv::GlobalMapWindow>()) {
        ChooseLocation(*map, portfolio);
        return true;
    }
    // Rating the game leads out of it, to the store page: a player playing on closes the request.
    struct Closable {
        const zrv::AbstractUiElement* Window;
        const char* CloseButton;
    };
    for (const Closable& c :
         {Closable{ui.GetWindow<zrv::RateUsWindow>(), zrv::RateUsWindow::CLOSE_BUTTON},
          Closable{ui.GetWindow<zrv::SettingsWindow>(), zrv::SettingsWindow::CLOSE_BUTTON},
          Closable{ui.GetWindow<zrv::CheatsWindow>(), zrv::CheatsWindow::CLOSE_BUTTON}}) {
        if (c.Window != nullptr) {
            // The turn ends even if the press fails, as the window is still open; the next turn
            // tries again.
            if (UiPress::At(c.Window->GetGameObject(), c.CloseButton, _counters)) {
                ++_counters.WindowsClosed;
            }
            return true;
        }
    }
    // Unlike the windows above, this ends the turn only when the press succeeds. A button that
    // cannot be pressed yet must not keep the player from the heads-up display.
    if (const zrv::InvestmentButton* button = ui.GetWindow<zrv::InvestmentButton>()) {
        if (UiPress::At(button->GetGameObject(), zrv::InvestmentButton::BUTTON, _counters)) {
            ++_counters.InvestmentsOffered;
            return true;
        }
    }
    return false;
}

// Makes one press at most. The visit itself is not counted here but when LocationChangedSignal
// arrives, so a press without a track change does not add to the locations opened.
void HeadlessAutoplay::ChooseLocation(const zrv::GlobalMapWindow& map,
                                      const zrv::PortfolioManager& portfolio) {
    for (const zrv::LocationPanel* panel : map.LocationPanels()) {
        engine::GameObject& root = panel->GetGameObject();
        const engine::GameObject* name =
            engine::UiLayoutLoader::Find(root, zrv::LocationPanel::LOCATION_NAME_TEXT);
        const engine::Text* text = name != nullptr ? name->GetComponent<engine::Text>() : nullptr;
        if (text == nullptr) {
            continue;
        }
        // The new track: shown open (its go-to button can be pressed) and never visited.
        const std::shared_ptr<zrv::MapToken> record = portfolio.GetMapData(text->PlainText());
        // The press has an effect, so it must stay last in the condition: && then keeps it from
        // visited tracks and from names without a record. A failed press moves on to the next
        // panel.
        if (record != nullptr && !record->IsEverOpenedByPlayer &&
            UiPress::At(root, zrv::LocationPanel::GO_TO_LOCATION_BUTTON, _counters)) {
            return;
        }
    }
    if (UiPress::At(map.GetGameObject(), zrv::GlobalMapWindow::CLOSE_BUTTON, _counters)) {
        ++_counters.WindowsClosed;
    }
}

// The counters are merged into the object that holds the policy, and ordered_json keeps the order
// of insertion: policy, counters, timeline. A run that ended before the first sample gets an empty
// array, as the timeline starts out as one.
void HeadlessAutoplay::FillReport(nlohmann::ordered_json& report) const {
    nlohmann::ordered_json autoplay = {{"policy", AutoplayPolicyName(_policy)}};
    autoplay.update(_counters.ToJson());
    autoplay["timeline"] = _timeline;
    report["autoplay"] = autoplay;
}

}  // namespace app
