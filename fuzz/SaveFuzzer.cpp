// The save loader on any bytes: the strict and the salvaging reader read or refuse with a reason, never
// crash or hang; a save the strict reader takes writes a text that reads back and writes again the same (a
// record without vehicles is written as an empty list, which the game treats alike), and what the
// salvaging reader keeps writes a text the strict reader takes.
#include "FuzzSupport.h"
#include "portfolio/GameSave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string_view input = fuzz::Text(data, size);
    const zrv::SaveLimits limits{99, 99, 99, 99, 22};
    if (const engine::Result<zrv::GameSaveRead> salvaged = zrv::GameSave::Read(input, limits); salvaged) {
        if (!zrv::GameSave::TryParse(zrv::GameSave::Serialize(salvaged.Value().Data))) {
            __builtin_trap();  // what the game keeps, it can read back
        }
    } else if (salvaged.Error().empty()) {
        __builtin_trap();  // a refusal always says why
    }
    const engine::Result<zrv::GameSaveData> save = zrv::GameSave::TryParse(input);
    if (!save) {
        if (save.Error().empty()) {
            __builtin_trap();
        }
        return 0;
    }
    const std::string text = zrv::GameSave::Serialize(save.Value());
    const engine::Result<zrv::GameSaveData> again = zrv::GameSave::TryParse(text);
    if (!again || zrv::GameSave::Serialize(again.Value()) != text) {
        __builtin_trap();
    }
    return 0;
}
