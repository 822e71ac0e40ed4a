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

// What a save may hold, from the balance tables; a value beyond is read as the nearest one inside.
struct SaveLimits {
    // The upgrade tables' maxima; 0 sets no upper bound. Every level is at least 1.
    int MaxCarsLevel = 0;
    int MaxDurabilityLevel = 0;
    int MaxSpeedLevel = 0;
    int MaxRewardLevel = 0;
    // The most vehicles a track ever shows; saved vehicles beyond are dropped. 0 sets no cap.
    size_t MaxVehiclesPerMap = 0;
};

// A save text as read: every field that reads, and one line per field that had to be mended.
struct GameSaveRead {
    GameSaveData Data;
    std::vector<std::string> Repairs;
};

// The save file's text: one compact JSON object, keys in a fixed order, floats printed with nine
// significant digits so that they read back as the same 32-bit value. Thread-safe (no state).
class GameSave {
  public:
    // The file text. A vehicle with a non-finite number has no JSON form: it is left out, with a log line.
    static std::string Serialize(const GameSaveData& data);

    // The largest save file read; a real one is a few kilobytes.
    static constexpr size_t MAX_FILE_BYTES = 16u << 20;

    // Reads a save text and salvages what it can. Unknown keys are ignored and missing keys keep their
    // defaults (a read record's levels start at 1). Fails, saying why, only when the text is not one JSON
    // object (or nests deeper than BoundedJson allows). Anything else that does not fit is mended, with a
    // line naming the field: a value of the wrong type takes its default, or what it plainly says ("Money"
    // as a number, "Level" as 7.0 or "7"); a number out of range takes the nearest valid one (upgrade levels
    // 1 to the table's maximum); of a repeated key the first is kept; a vehicle with a number that is not a
    // finite float, or beyond the most a track holds, is dropped.
    static engine::Result<GameSaveRead> Read(std::string_view text, const SaveLimits& limits = {});

    // Reads a save text exactly as Serialize writes it: fails also where Read would mend something.
    static engine::Result<GameSaveData> TryParse(std::string_view text);

    // A float as the file writes it: "%.9g", with ".0" added to integral values so that -0 stays a
    // float and keeps its sign.
    static void AppendFloat(std::string& out, float value);
};

}  // namespace zrv
