#pragma once

#include <functional>

#include "balance/ILoadable.h"

namespace zrv {

// A stored configuration resource that can be refreshed by a download.
class DownloadableObject : public ILoadable {
  public:
    // Starts a download; `onCompleted` runs when it has ended, after a failure exactly as after a success.
    void Load(std::function<void()> onCompleted) override;
    // Starts a download; `callback` receives whether the resource was downloaded and re-read.
    virtual void StartDownloading(std::function<void(bool)> callback) = 0;

    // Download from the development address instead of the production one (stored with the resource).
    bool useDev = false;
};

}  // namespace zrv
