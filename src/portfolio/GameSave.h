#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "portfolio/MapToken.h"

namespace zrv {

// Everything the save file holds: a snapshot of the portfolio, taken on the main thread into the save
// thread's queue.
struct GameSaveData {
    // The balance as decimal text.
    std::string Money = "0";
    int Experience = 0;
    // As stored; the portfolio lifts anything below 2 to 1.
    int Level = 0;
    std::vector<MapToken> Maps;
    int64_t OfflineModeStartTime = 0;
    std::string LastOpenedLocation;

    bool operator==(const GameSaveData&) const = default;
};

// The save file's text: one compact JSON object, keys in a fixed order, floats printed with nine
// significant digits so that they read back as the same 32-bit value. Thread-safe (no state).
class GameSave {
  public:
    // The file text. A vehicle with a non-finite number has no JSON form: it is left out, with a log line.
    static std::string Serialize(const GameSaveData& data);

    // Reads a save text. Unknown keys are ignored and missing keys keep their defaults. Fails, saying
    // why, when the text is not JSON, a value has the wrong type, "Money" is not a decimal number or an
    // integer does not fit its field. A vehicle whose numbers do not fit a finite float is dropped with a
    // log line; the rest of the file still loads.
    static engine::Result<GameSaveData> TryParse(std::string_view text);

    // A float as the file writes it: "%.9g", with ".0" added to integral values so that -0 stays a
    // float and keeps its sign.
    static void AppendFloat(std::string& out, float value);
};

}  // namespace zrv
