// The save loader on any bytes: it reads or refuses with a reason, never crashes or hangs; a save it reads
// writes a text that reads back and writes again the same (a record without vehicles is written as an
// empty list, which the game treats alike).
#include "FuzzSupport.h"
#include "portfolio/GameSave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    std::string error;
    const std::optional<zrv::GameSaveData> save = zrv::GameSave::TryParse(fuzz::Text(data, size), &error);
    if (!save) {
        if (error.empty()) {
            __builtin_trap();  // a refusal always says why
        }
        return 0;
    }
    const std::string text = zrv::GameSave::Serialize(*save);
    const std::optional<zrv::GameSaveData> again = zrv::GameSave::TryParse(text);
    if (!again || zrv::GameSave::Serialize(*again) != text) {
        __builtin_trap();
    }
    return 0;
}
