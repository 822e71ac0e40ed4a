/*
 * Counts what happens during a run and writes the totals into its report. Device listeners are
 * added once in the constructor, while scene listeners are added again by Attach each time Update
 * meets a new main scene. The callbacks only add to counters, which are not reset between scenes,
 * so the totals cover the whole run. RecordMinute adds points to the timeline, and FillReport
 * writes the counters and timeline together with the opened locations, read from the portfolio at
 * that moment.
 */
#include "app/headless/RunStatistics.h"

#include <algorithm>
#include <cmath>

#include "common/Signals.h"
#include "economy/BoostersManager.h"
#include "economy/OfflineGameController.h"
#include "engine/core/Engine.h"
#include "engine/device/FileAnalyticsService.h"
#include "engine/device/FileNotificationService.h"
#include "engine/di/Container.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "game/DeviceServices.h"
#include "game/GameApplication.h"
#include "portfolio/MapToken.h"
#include "portfolio/PortfolioManager.h"

namespace app {
namespace {

// Both the event and its parameter must match for a tutorial step to be counted.
constexpr const char* TUTORIAL_EVENT = "Tutorial";
constexpr const char* TUTORIAL_STEP_PARAMETER = "TutorialStepCompleted";

}  // namespace

RunStatistics::RunStatistics(engine::Engine& engine, zrv::GameApplication& game, double minutes)
    : _engine(engine), _game(game) {
    zrv::DeviceServices& device = game.Device();
    // One place for each whole minute and one spare: 90.5 minutes reserves 91. A negative length
    // is treated as zero, since converting it to size_t would not give a usable size.
    _timeline.reserve(static_cast<size_t>(std::max(0.0, std::floor(minutes))) + 1);
    // Other analytics or notification services (tests) have nothing to listen to; those counts stay 0.
    if (auto* analytics = dynamic_cast<engine::FileAnalyticsService*>(device.Analytics.get())) {
        // The callbacks capture this, which is why the class cannot be copied and the handles are
        // kept as members beside the counters they change.
        _deviceSubscriptions.push_back(
            analytics->AddEventListener([this](std::string_view event, std::string_view parameter) {
                if (event == TUTORIAL_EVENT && parameter == TUTORIAL_STEP_PARAMETER) {
                    ++_tutorialStepsCompleted;
                }
            }));
    }
    if (auto* notifications = dynamic_cast<engine::FileNotificationService*>(device.Notifications.get())) {
        // Counts each scheduling as it is reported; the content of the notification does not
        // matter here.
        _deviceSubscriptions.push_back(notifications->AddScheduledListener(
            [this](const engine::LocalNotification&) { ++_notificationsScheduled; }));
    }
}

RunStatistics::~RunStatistics() = default;

void RunStatistics::Update() {
    bool isNew = false;
    // The container is dereferenced only under isNew. In other frames the existing subscriptions
    // do the work and nothing is polled.
    if (engine::Container* container = _scene.Check(_engine.ActiveScene(), isNew); isNew) {
        Attach(*_engine.ActiveScene(), *container);
    }
}

// Each source is looked up separately, so a scene that lacks one still has the others counted. The
// old handles go first, which keeps the list from growing with every rebuild.
void RunStatistics::Attach(engine::Scene& scene, engine::Container& container) {
    // The old scene's sources are gone with it; dropping their handles is safe.
    _sceneSubscriptions.clear();
    if (auto* bus = container.TryResolve<engine::SignalBus>()) {
        _sceneSubscriptions.push_back(bus->SubscribeNoArgs<zrv::LevelUpSignal>([this] { ++_levelUps; }));
        _sceneSubscriptions.push_back(
            bus->SubscribeNoArgs<zrv::UpgradeSignal>([this] { ++_upgradesBought; }));
    }
    if (auto* boosters = container.TryResolve<zrv::BoostersManager>()) {
        _sceneSubscriptions.push_back(
            boosters->AddBoosterGrantedListener([this](zrv::BoosterType) { ++_boostersGranted; }));
        _sceneSubscriptions.push_back(
            boosters->AddInvestmentGrantedListener([this](const zrv::Money&) { ++_investmentsGranted; }));
    }
    if (auto* offline = scene.FindComponent<zrv::OfflineGameController>()) {
        _sceneSubscriptions.push_back(
            offline->AddPaymentListener([this](const zrv::OfflineGameController::Payment& payment) {
                // Every payment adds to the income, but a bonus is not a payout of its own. A
                // payment of 100 followed by a bonus of 100 gives an income of 200 and one payout.
                _offlineIncome += payment.Amount;
                if (payment.IsBonus) {
                    return;
                }
                ++_offlinePayouts;
                // Counts only the payouts that came through the window, so this never exceeds
                // _offlinePayouts.
                _welcomeBackWindows += payment.IsThroughWindow ? 1 : 0;
            }));
    }
}

// Stores the money as text at once, so the point keeps the balance of that minute. Points appear
// in the report in the order of the calls.
void RunStatistics::RecordMinute(int minute) {
    zrv::PortfolioManager& portfolio = _game.Portfolio();
    _timeline.push_back(
        TimelinePoint{minute, portfolio.Money().Value().ToString(), portfolio.Level().Value()});
}

// Adds its keys to the caller's report and leaves the others in place. The JSON type is ordered,
// so the order of the assignments here is the order in the output.
void RunStatistics::FillReport(nlohmann::ordered_json& report) const {
    report["level_ups"] = _levelUps;
    report["upgrades_bought"] = _upgradesBought;
    report["boosters_granted"] = _boostersGranted;
    report["investments_granted"] = _investmentsGranted;
    report["offline_payouts"] = _offlinePayouts;
    report["welcome_back_windows"] = _welcomeBackWindows;
    report["offline_income"] = _offlineIncome.ToString();
    report["notifications_scheduled"] = _notificationsScheduled;
    report["tutorial_steps_completed"] = _tutorialStepsCompleted;
    const std::vector<std::shared_ptr<zrv::MapToken>>& maps = _game.Portfolio().Maps();
    // Taken from the portfolio as it stands now, unlike the counters, so it reflects only the
    // current state of the maps.
    report["opened_locations"] =
        std::count_if(maps.begin(), maps.end(),
                      [](const std::shared_ptr<zrv::MapToken>& map) { return map->IsEverOpenedByPlayer; });
    nlohmann::ordered_json timeline = nlohmann::ordered_json::array();
    for (const TimelinePoint& point : _timeline) {
        timeline.push_back({{"minute", point.Minute}, {"money", point.Money}, {"level", point.Level}});
    }
    report["timeline"] = std::move(timeline);
}

}  // namespace app
