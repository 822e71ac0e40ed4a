// The settings file on any bytes: read into integers by key, or set aside as damaged; never a crash.
#include "FuzzSupport.h"
#include "engine/storage/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    engine::SettingsStore store(fuzz::InputFile(fuzz::Text(data, size), "settings.json"));
    store.HasKey("zrv_car_ever_boosted");
    store.GetInt("ZRV_SOUNDS_ENABLED", 1);
    return 0;
}
