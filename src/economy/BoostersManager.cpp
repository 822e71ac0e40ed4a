#include "economy/BoostersManager.h"

#include <cmath>

#include "balance/BoostersBalanceConfig.h"
#include "core/Signals.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/signals/SignalBus.h"
#include "engine/time/Scheduler.h"

namespace zrv {

namespace {

constexpr float SECONDS_PER_MINUTE = 60.0f;

// The type's running time in minutes; 0 without a row (the lookup logs the missing id).
float DurationMinutes(BoosterType type) {
    BoostersBalanceConfig* config = BoostersBalanceConfig::Instance();
    const BoostersBalance* row = config != nullptr ? config->GetById(ToString(type)) : nullptr;
    return row != nullptr ? row->DurationMinutes : 0.0f;
}

}  // namespace

BoostersManager::BoostersManager(engine::SignalBus& bus, engine::Scheduler* scheduler)
    : _bus(bus), _scheduler(scheduler != nullptr ? *scheduler : engine::Engine::Instance().GetScheduler()) {}

BoostersManager::~BoostersManager() = default;

void BoostersManager::Initialize() {
    for (BoosterType type : BOOSTER_ORDER) {
        _remainingSeconds[type] = 0.0f;
    }
    _timers += _scheduler.EveryFrame([this](float dt) { CountDown(dt); });
}

bool BoostersManager::IsBoosterRunning(BoosterType type) const {
    const auto found = _remainingSeconds.find(type);
    return found != _remainingSeconds.end() && found->second > 0.0f;
}

void BoostersManager::CountDown(float dt) {
    for (BoosterType type : BOOSTER_ORDER) {
        const auto entry = _remainingSeconds.find(type);
        if (entry == _remainingSeconds.end()) {
            continue;
        }
        const float r = entry->second;
        if (r <= 0.0f) {
            continue;
        }
        if (r - dt <= 0.0f) {
            entry->second = 0.0f;
            _bus.Fire(BoosterStateChangedSignal{type, false});
            return;  // one end per frame; later boosters wait for the next one
        }
        entry->second = r - dt;
    }
}

void BoostersManager::ApplyBooster(BoosterType type) {
    const auto entry = _remainingSeconds.find(type);
    if (entry == _remainingSeconds.end()) {
        engine::Log::Error("Booster {0} is not in the boosters table; not applied.", ToString(type));
        return;
    }
    const float minutes = DurationMinutes(type);
    if (!(minutes > 0.0f) || !std::isfinite(minutes)) {
        engine::Log::Error("Booster {0} has no positive duration in the balance; not applied.",
                           ToString(type));
        return;
    }
    const float old = entry->second;
    entry->second = minutes * SECONDS_PER_MINUTE + entry->second;
    if (old > 0.0f) {
        return;  // extended while running: no second start
    }
    _bus.Fire(BoosterStateChangedSignal{type, true});
}

}  // namespace zrv
