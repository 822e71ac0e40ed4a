#pragma once

#include <memory>

#include "engine/net/HttpDownloader.h"
#include "engine/net/IReachability.h"

namespace engine {

// The process's downloader and reachability probe. The composition root or a test may replace the probe
// or change the downloader's settings; both live until the process ends.
namespace Network {

HttpDownloader& Downloader();
std::shared_ptr<const IReachability> Reachability();
// Replaces the probe; none restores the default (an interface other than loopback is up).
void SetReachability(std::shared_ptr<const IReachability> reachability);

}  // namespace Network

}  // namespace engine
