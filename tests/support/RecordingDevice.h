#pragma once

#include <memory>

#include "engine/ads/LocalRewardedAdService.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/device/RecordingAnalyticsService.h"
#include "engine/device/RecordingAttributionService.h"
#include "engine/device/RecordingNotificationService.h"
#include "engine/device/UrlOpener.h"
#include "engine/device/VirtualDeviceClock.h"
#include "engine/time/Scheduler.h"
#include "game/DeviceServices.h"

namespace support {

// Device services for a main scene in a test: a virtual clock, recording analytics, attribution and
// notifications, a page opener without a store, silent sound and the local ad service on `scheduler`.
// Returns the recording analytics, which the caller's `device` owns.
inline engine::RecordingAnalyticsService* FillRecordingDevice(zrv::DeviceServices& device,
                                                              engine::Scheduler& scheduler) {
    device.Clock = std::make_unique<engine::VirtualDeviceClock>();
    auto analytics = std::make_unique<engine::RecordingAnalyticsService>();
    engine::RecordingAnalyticsService* recording = analytics.get();
    device.Analytics = std::move(analytics);
    device.Attribution = std::make_unique<engine::RecordingAttributionService>();
    device.UrlOpener = std::make_unique<engine::UrlOpener>("");
    device.Notifications = std::make_unique<engine::RecordingNotificationService>();
    device.Audio = std::make_unique<engine::SilentAudioBackend>();
    device.Ads =
        std::make_unique<engine::LocalRewardedAdService>(scheduler, engine::LocalAdServiceSettings{});
    return recording;
}

}  // namespace support
