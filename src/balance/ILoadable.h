#pragma once

#include <functional>

namespace zrv {

// Something that can be refreshed from outside; `onCompleted` runs when the attempt has ended, whatever
// its outcome.
class ILoadable {
  public:
    virtual ~ILoadable() = default;
    virtual void Load(std::function<void()> onCompleted) = 0;
};

}  // namespace zrv
