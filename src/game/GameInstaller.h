#pragma once

#include "engine/EngineFwd.h"

namespace zrv {

struct GameSceneReferences;

// The main scene's composition root: tells the container which scene objects exist once, which services
// it creates (and in which execution order they are initialised), which factories and pools make
// vehicles and fly-off texts, and which signals the bus carries. Bindings are made in three groups, in
// this order: single instances and services, factories and pools, signals.
class GameInstaller {
  public:
    explicit GameInstaller(const GameSceneReferences& references);

    void InstallBindings(engine::Container& container);

  private:
    void BindInstancesAndServices(engine::Container& container);
    void BindFactoriesAndPools(engine::Container& container);
    void BindSignals(engine::Container& container);

    const GameSceneReferences& _references;
};

}  // namespace zrv
