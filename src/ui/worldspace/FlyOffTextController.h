#pragma once

#include <tuple>

#include "engine/EngineFwd.h"
#include "engine/di/IInitializable.h"
#include "engine/reactive/Subscription.h"
#include "ui/worldspace/FlyOffText.h"

namespace zrv {

class ActualGameState;
struct FinishLineCrossedSignal;

// Shows the money of every finish-line crossing above the vehicle that crossed: a fly-off text from the
// pool, white, RISE units above the vehicle, reading the current finish reward in its short form.
// Without a fly-off factory (its template failed to load) it shows nothing. Main thread.
class FlyOffTextController : public engine::IInitializable {
  public:
    using Dependencies = std::tuple<ActualGameState&, FlyOffText::Factory*, engine::SignalBus&>;

    static constexpr float RISE = 3.0f;

    FlyOffTextController(ActualGameState& gameState, FlyOffText::Factory* factory,
                         engine::SignalBus& signalBus);

    void Initialize() override;

  private:
    void OnFinishLineCrossed(const FinishLineCrossedSignal& signal);

    ActualGameState& _gameState;
    FlyOffText::Factory* _factory;
    engine::SignalBus& _signalBus;
    engine::Subscription _finishLineCrossed;
};

}  // namespace zrv
