#pragma once

#include <memory>

#include "engine/ads/IRewardedAdService.h"
#include "engine/audio/IAudioBackend.h"
#include "engine/device/IAnalyticsService.h"
#include "engine/device/IAttributionService.h"
#include "engine/device/IDeviceClock.h"
#include "engine/device/INotificationService.h"
#include "engine/device/IUrlOpener.h"

namespace zrv {

// The services a phone provides, for the whole process: analytics, attribution, the device clock, the
// page opener, the rewarded-video ad network, local notifications and the sound device. Owned by
// GameApplication; the main scene's composition binds them for the game.
struct DeviceServices {
    std::unique_ptr<engine::IDeviceClock> Clock;
    std::unique_ptr<engine::IAnalyticsService> Analytics;
    std::unique_ptr<engine::IAttributionService> Attribution;
    std::unique_ptr<engine::IUrlOpener> UrlOpener;
    std::unique_ptr<engine::IRewardedAdService> Ads;
    std::unique_ptr<engine::INotificationService> Notifications;
    std::unique_ptr<engine::IAudioBackend> Audio;
};

}  // namespace zrv
