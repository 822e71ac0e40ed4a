/*
 * Records how a run progresses and turns the record into JSON. Each Update finds the running main
 * scene, attaches to it when it is new, then compares the level, checks the upgrade buttons and
 * takes a sample when one is due. Upgrades, track changes, boosters and investments arrive between
 * updates through subscriptions made in Attach. The totals and lists outlive a scene, while the
 * portfolio, the buttons and the subscriptions are replaced with it. ToJson can be called mid-run,
 * since it changes nothing, but it needs a scene to have been attached.
 */
#include "app/headless/ProgressionRecorder.h"

#include <algorithm>
#include <cmath>

#include "common/BoosterType.h"
#include "common/Money.h"
#include "common/Signals.h"
#include "economy/BoostersManager.h"
#include "engine/core/Engine.h"
#include "engine/di/Container.h"
#include "engine/signals/SignalBus.h"
#include "portfolio/MapToken.h"
#include "portfolio/PortfolioManager.h"
#include "ui/hud/HUDController.h"
#include "ui/hud/UpgradeButton.h"

namespace app {
namespace {

// Seconds rounded to a hundredth, so the file reads well and stays small.
double Rounded(double seconds) {
    return std::round(seconds * 100.0) / 100.0;
}

}  // namespace

ProgressionRecorder::ProgressionRecorder(engine::Engine& engine, double runMinutes) : _engine(engine) {
    // About two hundred samples the first hour, then one a minute.
    _samples.reserve(static_cast<size_t>(std::max(0.0, runMinutes)) + 400);
    _stretches.reserve(256);
}

ProgressionRecorder::~ProgressionRecorder() = default;

// Counts tracks the player has ever opened, so the portfolio must be resolved first.
int ProgressionRecorder::OpenedTracks() const {
    const std::vector<std::shared_ptr<zrv::MapToken>>& maps = _portfolio->Maps();
    return static_cast<int>(
        std::count_if(maps.begin(), maps.end(),
                      [](const std::shared_ptr<zrv::MapToken>& map) { return map->IsEverOpenedByPlayer; }));
}

// Points the recorder at a new scene's objects. Counters and a stretch under way are left alone,
// so a rebuilt scene continues the same record.
void ProgressionRecorder::Attach(engine::Container& container) {
    _portfolio = &container.Resolve<zrv::PortfolioManager>();
    // The old scene's sources are gone with it; dropping their handles is safe.
    _subscriptions.clear();
    // Cleared even if the new scene has no HUD, because the old pointers belong to the scene that
    // went.
    _buttons = {};
    if (auto* bus = container.TryResolve<engine::SignalBus>()) {
        _subscriptions.push_back(bus->SubscribeNoArgs<zrv::UpgradeSignal>([this] {
            // The count before the increment is zero just once in a run, so a rebuilt scene does
            // not overwrite the first upgrade's time.
            if (_upgrades++ == 0) {
                _firstUpgrade = _engine.Time();
            }
        }));
        _subscriptions.push_back(bus->SubscribeNoArgs<zrv::LocationChangedSignal>([this] { NoteTracks(); }));
    }
    if (auto* boosters = container.TryResolve<zrv::BoostersManager>()) {
        // The callbacks store _level as the last Update left it, not a fresh reading from the
        // portfolio.
        _subscriptions.push_back(boosters->AddBoosterGrantedListener([this](zrv::BoosterType type) {
            _boosters.push_back({_engine.Time(), zrv::ToString(type), _level});
        }));
        _subscriptions.push_back(boosters->AddInvestmentGrantedListener([this](const zrv::Money& reward) {
            _investments.push_back({_engine.Time(), reward.ToString(), _level});
        }));
    }
    if (auto* hud = container.TryResolve<zrv::HUDController>()) {
        const std::vector<zrv::UpgradeButton*> buttons = hud->UpgradeButtons();
        // Bounded by both sizes: with fewer than four buttons the remaining slots stay null, and
        // any beyond four are ignored.
        std::copy_n(buttons.begin(), std::min(buttons.size(), _buttons.size()), _buttons.begin());
    }
    // Zero means no level has been read yet. Taking the starting level here keeps it from being
    // listed as a level-up.
    if (_level == 0) {
        _level = _portfolio->Level().Value();
    }
    NoteTracks();
}

// _tracks is a high-water mark. If three tracks were open and a rebuilt scene starts with one,
// nothing is noted until a fourth opens. Tracks already open at the first attach give a single
// event, and so does a rise of several at once.
void ProgressionRecorder::NoteTracks() {
    const int tracks = OpenedTracks();
    if (tracks > _tracks) {
        _tracks = tracks;
        _trackOpenings.push_back({_engine.Time(), _portfolio->LastOpenedLocation(), _level});
    }
}

void ProgressionRecorder::Update() {
    bool isNew = false;
    engine::Container* container = _scene.Check(_engine.ActiveScene(), isNew);
    if (container == nullptr) {
        return;
    }
    if (isNew) {
        Attach(*container);
    }
    const double now = _engine.Time();
    const int level = _portfolio->Level().Value();
    // Any difference is recorded, so a rebuilt scene that starts at a lower level also adds an
    // entry.
    if (level != _level) {
        if (_level != 0) {
            _levels.push_back({now, {}, level});
        }
        _level = level;
    }
    // Both calls come after the level is brought up to date, so a sample taken in this frame
    // carries the new level.
    CheckAffordable(now);
    if (now >= _nextSample) {
        TakeSample(now);
    }
}

void ProgressionRecorder::TakeSample(double now) {
    zrv::PortfolioManager& portfolio = *_portfolio;
    _samples.push_back({now, portfolio.Money().Value().ToString(), _level, _upgrades, _tracks});
    // A fixed share of the time so far: evenly spaced on a logarithmic time axis.
    const double step = now * (std::pow(10.0, 1.0 / SAMPLES_PER_DECADE) - 1.0);
    _nextSample = now + std::clamp(step, MIN_SAMPLE_SECONDS, MAX_SAMPLE_SECONDS);
}

// Follows the stretches in which no button can be pressed, as a two-state machine:
// _unaffordableSince is negative outside a stretch and holds its start time inside one.
void ProgressionRecorder::CheckAffordable(double now) {
    bool isAnyAffordable = false;
    bool isAllMaxed = true;
    bool hasButtons = false;
    for (const zrv::UpgradeButton* button : _buttons) {
        if (button != nullptr) {
            hasButtons = true;
            isAnyAffordable = isAnyAffordable || button->IsInteractable();
            isAllMaxed = isAllMaxed && button->IsMaxedOut();
        }
    }
    // Without buttons there is no evidence either way, so a stretch under way is neither ended nor
    // started.
    if (!hasButtons) {
        return;
    }
    if (!isAnyAffordable) {
        // Only the first frame of a stretch sets its start; later frames leave it in place.
        if (_unaffordableSince < 0.0) {
            _unaffordableSince = now;
            // Only a purchase maxes an upgrade, and a purchase ends the stretch: this holds to its end.
            _isUnaffordableMaxed = isAllMaxed;
        }
        return;
    }
    if (_unaffordableSince < 0.0) {
        return;
    }
    const Stretch stretch{_unaffordableSince, now, _isUnaffordableMaxed};
    _unaffordableSince = -1.0;
    ++_stretchCount;
    // The comparison is strict, so the earlier of two equally long stretches is kept. Short
    // stretches compete here too, although they are not listed.
    if (stretch.To - stretch.From > _longest.To - _longest.From) {
        _longest = stretch;
    }
    if (stretch.To - stretch.From >= LISTED_STRETCH_SECONDS) {
        _stretches.push_back(stretch);
    }
}

nlohmann::ordered_json ProgressionRecorder::ToJson() const {
    const double now = _engine.Time();
    // Works on copies, so closing the open stretch for the output does not end it in the recorder.
    std::vector<Stretch> stretches = _stretches;
    Stretch longest = _longest;
    if (_unaffordableSince >= 0.0) {
        const Stretch open{_unaffordableSince, now, _isUnaffordableMaxed};
        if (open.To - open.From >= LISTED_STRETCH_SECONDS) {
            stretches.push_back(open);
        }
        if (open.To - open.From > longest.To - longest.From) {
            longest = open;
        }
    }
    zrv::PortfolioManager& portfolio = *_portfolio;
    nlohmann::ordered_json json;
    json["game_seconds"] = Rounded(now);
    json["level"] = portfolio.Level().Value();
    json["money"] = portfolio.Money().Value().ToString();
    json["tracks"] = _tracks;
    json["upgrades"] = _upgrades;
    json["first_upgrade_seconds"] =
        _firstUpgrade >= 0.0 ? nlohmann::ordered_json(Rounded(_firstUpgrade)) : nullptr;
    // The open stretch is counted whatever its length, as a finished one would be.
    json["unaffordable_stretches"] = _stretchCount + (_unaffordableSince >= 0.0 ? 1 : 0);
    json["longest_unaffordable"] = {
        {"from", Rounded(longest.From)}, {"to", Rounded(longest.To)}, {"maxed", longest.IsAllMaxed}};

    nlohmann::ordered_json samples = nlohmann::ordered_json::array();
    for (const Sample& sample : _samples) {
        samples.push_back({{"seconds", Rounded(sample.Seconds)},
                           {"money", sample.Money},
                           {"level", sample.Level},
                           {"upgrades", sample.Upgrades},
                           {"tracks", sample.Tracks}});
    }
    json["samples"] = std::move(samples);
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const Event& event : _levels) {
        levels.push_back({{"seconds", Rounded(event.Seconds)}, {"level", event.Level}});
    }
    json["level_ups"] = std::move(levels);
    // The three lists share one shape and differ only in the name under which What is written.
    const auto events = [](const std::vector<Event>& list, const char* key) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const Event& event : list) {
            array.push_back({{"seconds", Rounded(event.Seconds)}, {key, event.What}, {"level", event.Level}});
        }
        return array;
    };
    json["track_openings"] = events(_trackOpenings, "location");
    json["boosters"] = events(_boosters, "booster");
    json["investments"] = events(_investments, "money");
    nlohmann::ordered_json listed = nlohmann::ordered_json::array();
    for (const Stretch& stretch : stretches) {
        listed.push_back(
            {{"from", Rounded(stretch.From)}, {"to", Rounded(stretch.To)}, {"maxed", stretch.IsAllMaxed}});
    }
    json["nothing_affordable"] = std::move(listed);
    return json;
}

}  // namespace app
