// The save file: its exact form, what loading makes of each kind of file, and the float round trip.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>

#include "engine/storage/DirectoryLock.h"
#include "portfolio/GameSave.h"
#include "support/PortfolioTestFixture.h"

namespace zrv::testing {
namespace {

// Compares floats by their bit pattern, because == calls 0.0f and -0.0f equal and would hide a
// lost sign.
uint32_t Bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// Fills the token by position, so the arguments must keep the order in which VehicleToken declares
// its fields.
VehicleToken Vehicle(int node, bool isOnStartingPath, float x, float y, float z, float rotation) {
    return VehicleToken{node, isOnStartingPath, x, y, z, rotation};
}

using PortfolioSave = PortfolioFixture;

TEST_F(PortfolioSave, RoundTripWritesTheExactFormAndReadsBackBitForBit) {
    // These values are easy to damage in text: 0.1f has no exact binary form, 1e-7f needs an
    // exponent, -0.0f has a sign that == ignores, and 3.4e38f lies close to the largest float.
    const std::vector<VehicleToken> awkward = {
        Vehicle(3, false, 0.1f, 1e-7f, -0.0f, 3.4e38f),
        Vehicle(0, true, -12.5f, 0.0f, 100.0f, 359.99f),
    };
    // Declared outside the block because it is compared again after the first portfolio is gone.
    int64_t offline = 0;
    {
        auto portfolio = MakePortfolio();
        // The amount is far above what 32 bits hold, so a narrowing anywhere between setting,
        // writing and loading would show.
        portfolio->Money().Set(*Money::TryParse("123456789012345"));
        portfolio->Level().Set(7);
        portfolio->Experience().Set(42);
        auto desert = MapToken::CreateNew("Desert");
        desert->CarsLevel = 5;
        desert->IsEverOpenedByPlayer = true;
        desert->Vehicles = awkward;
        // The quotes in the name must be escaped in the file and come back unescaped.
        auto city = MapToken::CreateNew("City \"Night\"");
        city->Vehicles.emplace();  // an empty list reads back the same as no list
        portfolio->UpdateMapData(desert);
        portfolio->UpdateMapData(city);
        portfolio->UpdateMapData(MapToken::CreateNew("Forest"));
        // The moment has a fraction of a second, so an encoding that drops it would not match the
        // number expected in the file.
        offline = PortfolioManager::EncodeOfflineTime(std::chrono::system_clock::time_point(
            std::chrono::seconds(1735787045) + std::chrono::microseconds(123456)));
        portfolio->SetOfflineModeStartTime(offline);
        portfolio->SetLastOpenedLocation("Desert");
        portfolio->Save();
        // The file may be read only after this returns. The end of the block then destroys the
        // portfolio, so what is loaded below can come from disk alone.
        portfolio->WaitForSave();
    }
    // The whole text is compared, so key names, key order, spacing and number format are all fixed
    // here. Floats carry up to nine significant digits, enough to tell any two apart: 0.1f becomes
    // 0.100000001, and 359.99f becomes 359.98999 with its last zero dropped. Maps keep the order
    // in which they were added, and Forest, which was given no list, is written with an empty one.
    EXPECT_EQ(
        ReadSaveFile(),
        "{\"Money\":\"123456789012345\",\"Experience\":42,\"Level\":7,\"Maps\":["
        "{\"MapName\":\"Desert\",\"RewardLevel\":1,\"CarsLevel\":5,\"DurabilityLevel\":1,\"SpeedLevel\":1,"
        "\"IsEverOpenedByPlayer\":true,\"Vehicles\":["
        "{\"NextWaypointIndex\":3,\"IsOnStartingPath\":false,\"PositionX\":0.100000001,"
        "\"PositionY\":1.00000001e-07,\"PositionZ\":-0.0,\"RotationY\":3.39999995e+38},"
        "{\"NextWaypointIndex\":0,\"IsOnStartingPath\":true,\"PositionX\":-12.5,\"PositionY\":0.0,"
        "\"PositionZ\":100.0,\"RotationY\":359.98999}]},"
        "{\"MapName\":\"City \\\"Night\\\"\",\"RewardLevel\":1,\"CarsLevel\":1,\"DurabilityLevel\":1,"
        "\"SpeedLevel\":1,\"IsEverOpenedByPlayer\":false,\"Vehicles\":[]},"
        "{\"MapName\":\"Forest\",\"RewardLevel\":1,\"CarsLevel\":1,\"DurabilityLevel\":1,\"SpeedLevel\":1,"
        "\"IsEverOpenedByPlayer\":false,\"Vehicles\":[]}],"
        "\"OfflineModeStartTime\":-8584658198403541248,\"LastOpenedLocation\":\"Desert\"}");
    EXPECT_TRUE(Log.Contains("Game is saving..."));
    EXPECT_TRUE(Log.ContainsFragment("Game saved. Time taken: "));

    auto loaded = MakePortfolio();
    EXPECT_TRUE(Log.Contains("Game save has been loaded."));
    EXPECT_EQ(loaded->Money().Value().ToString(), "123456789012345");
    EXPECT_EQ(loaded->Level().Value(), 7);
    EXPECT_EQ(loaded->Experience().Value(), 42);
    EXPECT_EQ(loaded->OfflineModeStartTime(), offline);
    EXPECT_EQ(loaded->LastOpenedLocation(), "Desert");
    ASSERT_EQ(loaded->Maps().size(), 3u);
    EXPECT_EQ(loaded->Maps()[0]->MapName, "Desert");
    EXPECT_EQ(loaded->Maps()[0]->CarsLevel, 5);
    EXPECT_TRUE(loaded->Maps()[0]->IsEverOpenedByPlayer);
    EXPECT_EQ(loaded->Maps()[1]->MapName, "City \"Night\"");
    EXPECT_EQ(loaded->Maps()[2]->MapName, "Forest");
    const auto& vehicles = loaded->Maps()[0]->Vehicles;
    // These two checks stop the test, because the loop below dereferences the list and indexes it
    // by the size of awkward.
    ASSERT_TRUE(vehicles.has_value());
    ASSERT_EQ(vehicles->size(), awkward.size());
    for (size_t i = 0; i < awkward.size(); ++i) {
        const VehicleToken& got = (*vehicles)[i];
        const VehicleToken& want = awkward[i];
        EXPECT_EQ(got.NextWaypointIndex, want.NextWaypointIndex);
        EXPECT_EQ(got.IsOnStartingPath, want.IsOnStartingPath);
        // Position and rotation go through Bits so that the -0.0f in the first vehicle cannot come
        // back as 0.0f unnoticed.
        EXPECT_EQ(Bits(got.PositionX), Bits(want.PositionX)) << i;
        EXPECT_EQ(Bits(got.PositionY), Bits(want.PositionY)) << i;
        EXPECT_EQ(Bits(got.PositionZ), Bits(want.PositionZ)) << i;
        EXPECT_EQ(Bits(got.RotationY), Bits(want.RotationY)) << i;
    }
    EXPECT_EQ(Log.ErrorCount(), 0u);
}

// Works in memory, from Serialize straight to TryParse, with no portfolio or file between. It
// tries 20000 values: a list of edge cases first, then random bit patterns.
TEST(GameSaveFloats, EveryFiniteFloatReadsBackToTheSameBits) {
    std::vector<float> values = {0.0f,     -0.0f,        FLT_MIN, -FLT_MIN,     FLT_MAX,
                                 -FLT_MAX, FLT_TRUE_MIN, 1.0f,    16777216.0f,  1e9f,
                                 0.1f,     1e-7f,        3.4e38f, 123456789.0f, 1.0e-38f};
    // The seed is fixed and the standard defines the generator's output, so each run tries the
    // same values and a failure can be repeated.
    std::mt19937 random(20240611);
    while (values.size() < 20000) {
        // Random bits spread over all exponents, tiny subnormal values included, where random
        // numbers from a range would crowd near its upper end. Patterns that are infinite or not a
        // number are skipped below.
        const float f = std::bit_cast<float>(static_cast<uint32_t>(random()));
        if (std::isfinite(f)) {
            values.push_back(f);
        }
    }
    GameSaveData data;
    data.Maps.push_back(*MapToken::CreateNew("Track"));
    // Vehicles is optional, so it must hold a list before anything is pushed into it.
    data.Maps[0].Vehicles.emplace();
    // Four values go into one vehicle, which makes 5000 vehicles from 20000 values. The condition
    // adds 3 to i rather than subtracting from the unsigned size, which could wrap, and it keeps
    // all four reads inside the list.
    for (size_t i = 0; i + 3 < values.size(); i += 4) {
        data.Maps[0].Vehicles->push_back(
            Vehicle(0, false, values[i], values[i + 1], values[i + 2], values[i + 3]));
    }
    const engine::Result<GameSaveData> read = GameSave::TryParse(GameSave::Serialize(data));
    ASSERT_TRUE(read) << read.Error();
    const GameSaveData& back = read.Value();
    // Must stop the test on a mismatch, since the loop indexes both lists by the size of the
    // first.
    ASSERT_EQ(back.Maps[0].Vehicles->size(), data.Maps[0].Vehicles->size());
    for (size_t i = 0; i < data.Maps[0].Vehicles->size(); ++i) {
        const VehicleToken& want = (*data.Maps[0].Vehicles)[i];
        const VehicleToken& got = (*back.Maps[0].Vehicles)[i];
        // A fatal check ends the test at the first wrong float, so a broken format prints one
        // value and not thousands.
        ASSERT_EQ(Bits(got.PositionX), Bits(want.PositionX)) << want.PositionX;
        ASSERT_EQ(Bits(got.PositionY), Bits(want.PositionY)) << want.PositionY;
        ASSERT_EQ(Bits(got.PositionZ), Bits(want.PositionZ)) << want.PositionZ;
        ASSERT_EQ(Bits(got.RotationY), Bits(want.RotationY)) << want.RotationY;
    }
}

// What loading makes of a save file.
enum class Outcome {
    // Read as it is (or no file): no error line, nothing kept aside.
    Loaded,
    // Read with fields mended: a line per field, the bytes copied aside, the file left until the next save.
    Mended,
    // Not one JSON object: renamed aside, and a new game.
    Unreadable,
};

// One row per kind of save file found at start-up.
struct FileCase {
    // Becomes the last part of the test's name, so it must be unique among the rows and made of
    // letters and digits.
    const char* Name;
    std::optional<std::string> Text;  // none: no file
    Outcome Result;
    // The amount expected twice: in the portfolio after loading, and in the file after the next
    // save. Level is checked the same way.
    const char* Money;
    int Level;
    int Experience;
    // Counts the maps that survive loading: a list of one bad entry and one good one gives 1.
    size_t MapCount;
    // A fragment of the line that names what was mended.
    std::string Mend;
};

// A value nested far deeper than any save: reading it must neither recurse nor print it.
std::string NestedTooDeep() {
    // The brackets balance, so the text is well-formed JSON and its depth of 100000 is the only
    // reason to refuse it.
    return R"({"Money":"7","Future":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
}

// A long text where an amount belongs: the line quotes its start only.
std::string LongMoney() {
    return R"({"Money":")" + std::string(100000, 'x') + R"("})";
}

// The quoted part stops after 80 of the 100000 characters, and the dots after the closing quote
// mark the cut.
std::string LongMoneyMend() {
    return R"("Money" is ")" + std::string(80, 'x') + R"("..., not an amount)";
}

// Joins the fixture with the parameter, so each row runs as its own test with its own fixture and
// log.
class PortfolioSaveFiles : public PortfolioFixture, public ::testing::WithParamInterface<FileCase> {};

TEST_P(PortfolioSaveFiles, LoadsMendsOrKeepsAsideAndKeepsSaving) {
    const FileCase& c = GetParam();
    // An empty text still writes a file, of zero bytes. Only a row without a text leaves the path
    // without one.
    if (c.Text) {
        WriteSaveFile(*c.Text);
    }
    auto portfolio = MakePortfolio();

    EXPECT_EQ(portfolio->Money().Value().ToString(), c.Money);
    EXPECT_EQ(portfolio->Level().Value(), c.Level);
    EXPECT_EQ(portfolio->Experience().Value(), c.Experience);
    EXPECT_EQ(portfolio->Maps().size(), c.MapCount);
    // A missing or empty file counts as Loaded because it raises no error, yet nothing was parsed,
    // so the line about a loaded save must be absent. The row Empty has Outcome::Loaded and gives
    // false here.
    const bool isParsed = c.Text && !c.Text->empty() && c.Result != Outcome::Unreadable;
    EXPECT_EQ(Log.Contains("Game save has been loaded."), isParsed);

    const std::filesystem::path aside = KeptAsideFile();
    // This looks at the disk as loading left it, so it has to run before the save further down
    // replaces the file.
    switch (c.Result) {
        case Outcome::Loaded:
            EXPECT_EQ(Log.ErrorCount(), 0u);
            EXPECT_TRUE(OtherSaveDirectoryFiles().empty());
            break;
        case Outcome::Mended:
            EXPECT_TRUE(Log.ContainsFragment(c.Mend)) << c.Mend;
            EXPECT_TRUE(
                Log.Contains("Game save mended; the file as it was is kept as " + aside.string() + "."));
            // One line for the mended field and one for the kept copy. A Mended row must therefore
            // damage exactly one field, or this count fails.
            EXPECT_EQ(Log.ErrorCount(), 2u);
            EXPECT_EQ(ReadSaveFile(), *c.Text);
            EXPECT_EQ(engine::AtomicFile::Read(aside).value_or("<missing>"), *c.Text);
            break;
        case Outcome::Unreadable:
            // The reason, the kept name and the new game all stand in a single error line.
            EXPECT_EQ(Log.ErrorCount(), 1u);
            EXPECT_TRUE(Log.ContainsFragment("Game save cannot be read ("));
            EXPECT_TRUE(Log.ContainsFragment("kept it as " + aside.string() + " and started a new game."));
            EXPECT_FALSE(std::filesystem::exists(SaveFile()));
            EXPECT_EQ(engine::AtomicFile::Read(aside).value_or("<missing>"), *c.Text);
            break;
    }

    // Whatever was found at start-up, the next save has to work and write a file that parses.
    portfolio->Save();
    portfolio->WaitForSave();
    const std::string written = ReadSaveFile();
    const engine::Result<GameSaveData> read = GameSave::TryParse(written);
    ASSERT_TRUE(read) << written << ": " << read.Error();
    const GameSaveData& reread = read.Value();
    EXPECT_EQ(reread.Money, c.Money);
    // Compares what the file itself now says. In the row LevelZero the old file held 0 and the
    // portfolio raised it to 1, so 1 must be written.
    EXPECT_EQ(reread.Level, c.Level);
    if (c.Result == Outcome::Unreadable) {
        // Searching backwards from position 0 can match only at the very start, so this tests a
        // prefix. It pins the new game's first fields and leaves the rest of the text open.
        EXPECT_EQ(written.rfind("{\"Money\":\"0\",\"Experience\":0,\"Level\":1,\"Maps\":[],", 0), 0u)
            << written;
    }
    if (c.Result != Outcome::Loaded) {
        // The save just made must not touch the copy kept at loading, which is the player's only
        // record of the old bytes.
        EXPECT_EQ(engine::AtomicFile::Read(aside).value_or("<missing>"), *c.Text);
    }
}

// A Level below 1 is raised without an error, while CarsLevel -1 counts as mended. Fractions are
// cut, not rounded: 7.5 gives 7 and "1.5" gives 1. Experience 2147483648 is one past the 32-bit
// maximum and comes back as 2147483647. An offline time one past the 64-bit maximum is not clamped
// but read as 0. A field of the wrong type costs just that field, map or vehicle, whereas 1e400,
// too large for a double, makes the whole file unreadable. Level as an array keeps 0 in the data,
// which the portfolio then turns into 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortfolioSaveFiles,
    ::testing::Values(
        FileCase{"Missing", std::nullopt, Outcome::Loaded, "0", 1, 0, 0, ""},
        FileCase{"Empty", "", Outcome::Loaded, "0", 1, 0, 0, ""},
        FileCase{"LevelZero", R"({"Level":0})", Outcome::Loaded, "0", 1, 0, 0, ""},
        FileCase{"LevelOne", R"({"Level":1})", Outcome::Loaded, "0", 1, 0, 0, ""},
        FileCase{"LevelSeven", R"({"Money":"950","Experience":12,"Level":7})", Outcome::Loaded, "950", 7, 12,
                 0, ""},
        FileCase{"EmptyMoney", R"({"Money":"","Level":3})", Outcome::Loaded, "0", 3, 0, 0, ""},
        FileCase{"UnknownAndMissingKeys", R"({"Future":{"x":[1]},"Maps":[{"MapName":"A","Extra":null}]})",
                 Outcome::Loaded, "0", 1, 0, 1, ""},
        FileCase{"NegativeLevel", R"({"Level":-4})", Outcome::Loaded, "0", 1, 0, 0, ""},
        FileCase{"BadJson", R"({"Money":"5","Level":)", Outcome::Unreadable, "0", 1, 0, 0, ""},
        FileCase{"Whitespace", "  \n", Outcome::Unreadable, "0", 1, 0, 0, ""},
        FileCase{"NotAnObject", R"(["Money","5"])", Outcome::Unreadable, "0", 1, 0, 0, ""},
        FileCase{"NumberBeyondDouble", R"({"Maps":[{"MapName":"A","Vehicles":[{"PositionX":1e400}]}]})",
                 Outcome::Unreadable, "0", 1, 0, 0, ""},
        FileCase{"NestedTooDeep", NestedTooDeep(), Outcome::Unreadable, "0", 1, 0, 0, ""},
        FileCase{"MoneyNotANumber", R"({"Money":"12a","Level":5})", Outcome::Mended, "0", 5, 0, 0,
                 R"(Game save: "Money" is "12a", not an amount; read as 0.)"},
        FileCase{"MoneyFraction", R"({"Money":"1.5","Level":2})", Outcome::Mended, "1", 2, 0, 0,
                 R"("Money" is "1.5", not a whole amount; read as 1)"},
        FileCase{"MoneyAsJsonNumber", R"({"Money":5000,"Level":3})", Outcome::Mended, "5000", 3, 0, 0,
                 R"("Money" is the number 5000, not text; read as 5000)"},
        FileCase{"MoneyAsJsonFloat", R"({"Money":12.9e3})", Outcome::Mended, "12900", 1, 0, 0,
                 R"("Money" is the number 12900.0, not text)"},
        FileCase{"LevelAsText", R"({"Level":"7"})", Outcome::Mended, "0", 7, 0, 0,
                 R"("Level" is "7", not an integer; read as 7)"},
        FileCase{"LevelAsWholeFloat", R"({"Money":"40","Level":7.0})", Outcome::Mended, "40", 7, 0, 0,
                 R"("Level" is 7.0, not an integer; read as 7)"},
        FileCase{"LevelAsFloat", R"({"Level":7.5})", Outcome::Mended, "0", 7, 0, 0, R"(read as 7)"},
        FileCase{"LevelAsArray", R"({"Level":[7],"Money":"3"})", Outcome::Mended, "3", 1, 0, 0,
                 R"("Level" is an array of 1, not an integer; kept 0)"},
        FileCase{"MapsNotAnArray", R"({"Maps":{"MapName":"A"},"Level":4})", Outcome::Mended, "0", 4, 0, 0,
                 R"("Maps" is an object of 1 keys, not a list; read as none)"},
        FileCase{"MapNotAnObject", R"({"Maps":["A",{"MapName":"B"}]})", Outcome::Mended, "0", 1, 0, 1,
                 R"("Maps[0]" is "A", not a record; dropped)"},
        FileCase{"OpenedAsNumber", R"({"Maps":[{"MapName":"A","IsEverOpenedByPlayer":1}]})", Outcome::Mended,
                 "0", 1, 0, 1, R"("Maps[0].IsEverOpenedByPlayer" is 1, not true or false; read as true)"},
        FileCase{"ExperienceOutOfRange", R"({"Experience":2147483648})", Outcome::Mended, "0", 1, 2147483647,
                 0, R"("Experience" is 2147483648, out of range; read as 2147483647)"},
        FileCase{"NegativeExperience", R"({"Experience":-5,"Level":2})", Outcome::Mended, "0", 2, 0, 0,
                 R"("Experience" is -5, out of range; read as 0)"},
        FileCase{"CarsLevelOutOfRange", R"({"Maps":[{"MapName":"A","CarsLevel":-2147483649}]})",
                 Outcome::Mended, "0", 1, 0, 1,
                 R"("Maps[0].CarsLevel" is -2147483649, out of range; read as 1)"},
        FileCase{"NegativeCarsLevel", R"({"Maps":[{"MapName":"A","CarsLevel":-1}],"Money":"9"})",
                 Outcome::Mended, "9", 1, 0, 1, R"("Maps[0].CarsLevel" is -1, out of range; read as 1)"},
        FileCase{"OfflineTimeOutOfRange", R"({"OfflineModeStartTime":9223372036854775808})", Outcome::Mended,
                 "0", 1, 0, 0, R"("OfflineModeStartTime" is 9223372036854775808, not a moment; read as 0)"},
        FileCase{"VehiclesNull", R"({"Maps":[{"MapName":"A","Vehicles":null}]})", Outcome::Mended, "0", 1, 0,
                 1, R"("Maps[0].Vehicles" is null; read as none)"},
        FileCase{"WaypointAsText", R"({"Maps":[{"MapName":"A","Vehicles":[{"NextWaypointIndex":"3"}]}]})",
                 Outcome::Mended, "0", 1, 0, 1,
                 R"(vehicle 0 of map "A" has a "NextWaypointIndex" of "3"; dropped)"},
        FileCase{"PositionAsText", R"({"Maps":[{"MapName":"A","Vehicles":[{"PositionX":"1"}]}]})",
                 Outcome::Mended, "0", 1, 0, 1, R"(vehicle 0 of map "A" has a "PositionX" of "1"; dropped)"},
        FileCase{"LocationNull", R"({"LastOpenedLocation":null,"Level":3})", Outcome::Mended, "0", 3, 0, 0,
                 R"("LastOpenedLocation" is null, not text; read as "")"},
        FileCase{"RepeatedMaps", R"({"Maps":[{"MapName":"A"},{"MapName":"B"}],"Level":6,"Maps":[]})",
                 Outcome::Mended, "0", 6, 0, 2, R"(Game save: "Maps" comes again; the first is kept.)"},
        FileCase{"LongTextIsCut", LongMoney(), Outcome::Mended, "0", 1, 0, 0, LongMoneyMend()}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.Name); });

TEST_F(PortfolioSave, AnotherCorruptFileInTheSameSecondGetsItsOwnBackup) {
    WriteSaveFile("first");
    // The portfolio is a temporary: it is built, which sets the bad file aside, and destroyed in
    // this statement. The path is then free for the second bad file.
    MakePortfolio();
    WriteSaveFile("second");
    MakePortfolio();
    // The kept name carries the time only to the second, so both files ask for the same one. The
    // later file gets "-2" added and does not overwrite the first.
    const std::string stem = SaveFile().string() + ".corrupt-20250102T030405Z";
    EXPECT_EQ(engine::AtomicFile::Read(stem).value_or(""), "first");
    EXPECT_EQ(engine::AtomicFile::Read(stem + "-2").value_or(""), "second");
}

// What loading makes of one saved vehicle number.
struct VehicleNumberCase {
    // Kept as text and pasted unquoted into the JSON, so the parser sees exactly these digits and
    // no C++ literal rounds them first.
    const char* Text;
    std::optional<float> Value;  // none: the vehicle is dropped
};

TEST_F(PortfolioSave, VehiclesWithNumbersBeyondAFloatAreDroppedOnLoad) {
    // The edge is FLT_MAX plus half the gap to the next power of two. Just below it a number
    // rounds down to FLT_MAX. Exactly on it the tie goes to the even neighbour, and since the
    // mantissa of FLT_MAX is all ones and so odd, that is the one above, which is infinity. At the
    // other end, 1e-46 is less than half the smallest float, about 1.4e-45, and becomes zero.
    const VehicleNumberCase cases[] = {
        {"1", 1.0f},
        {"-0.0", -0.0f},
        {"1e-46", 0.0f},  // below the smallest float: rounds to zero, still finite
        {"3.40282347e+38", FLT_MAX},
        {"3.4028235677973362e+38", FLT_MAX},       // just under half an ulp past FLT_MAX
        {"3.4028235677973366e+38", std::nullopt},  // exactly half an ulp past: rounds to infinity
        {"-1e39", std::nullopt},
    };
    for (const VehicleNumberCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // Each row counts errors from zero, so lines from the row before must go.
        Log.Clear();
        // The number under test sits in the middle of three vehicles, so the outer two show that a
        // drop takes one vehicle and keeps the order. They also omit their positions, which is no
        // reason to drop them.
        WriteSaveFile(std::string(R"({"Maps":[{"MapName":"Track","Vehicles":[{"NextWaypointIndex":1},)") +
                      R"({"NextWaypointIndex":2,"RotationY":)" + c.Text + R"(},{"NextWaypointIndex":3}]}]})");
        auto portfolio = MakePortfolio();
        ASSERT_EQ(portfolio->Maps().size(), 1u);
        const std::vector<VehicleToken>& vehicles = *portfolio->Maps()[0]->Vehicles;
        EXPECT_TRUE(Log.Contains("Game save has been loaded."));
        if (c.Value) {
            ASSERT_EQ(vehicles.size(), 3u);
            EXPECT_EQ(Bits(vehicles[1].RotationY), Bits(*c.Value));
            // Rounding to the nearest float, even down to zero, is not a mend and leaves no error
            // line.
            EXPECT_EQ(Log.ErrorCount(), 0u);
        } else {
            // The log counts vehicles from 0 as they stand in the file, so "vehicle 1" is the one
            // with waypoint 2. After the drop, the vehicle with waypoint 3 moves up to index 1.
            ASSERT_EQ(vehicles.size(), 2u);
            EXPECT_EQ(vehicles[0].NextWaypointIndex, 1);
            EXPECT_EQ(vehicles[1].NextWaypointIndex, 3);
            EXPECT_TRUE(Log.Contains(
                "Game save: vehicle 1 of map \"Track\" has a number that is not a finite float; dropped."));
        }
    }
}

TEST_F(PortfolioSave, VehiclesWithNonFiniteNumbersAreNotWritten) {
    auto portfolio = MakePortfolio();
    auto map = MapToken::CreateNew("Track");
    // JSON has no form for NaN or infinity, so such a vehicle cannot be written. One bad value
    // sits in a position and the other in a rotation, so checking only one kind of field would let
    // a vehicle through.
    map->Vehicles = {Vehicle(1, false, 1, 2, 3, 4), Vehicle(2, false, NAN, 0, 0, 0),
                     Vehicle(3, false, 0, 0, 0, INFINITY), Vehicle(4, true, 5, 6, 7, 8)};
    portfolio->UpdateMapData(map);
    portfolio->Save();
    portfolio->WaitForSave();
    EXPECT_TRUE(
        Log.Contains("Vehicle 1 of map \"Track\" has a position or rotation that is not finite; not saved."));
    // The index is the place in the list in memory: the second bad vehicle is called 2 even though
    // the one before it was already left out.
    EXPECT_TRUE(
        Log.Contains("Vehicle 2 of map \"Track\" has a position or rotation that is not finite; not saved."));
    const engine::Result<GameSaveData> read = GameSave::TryParse(ReadSaveFile());
    ASSERT_TRUE(read) << read.Error();
    const GameSaveData& back = read.Value();
    // Two good vehicles remain, the first and the last, in their old order.
    ASSERT_EQ(back.Maps[0].Vehicles->size(), 2u);
    EXPECT_EQ((*back.Maps[0].Vehicles)[0].NextWaypointIndex, 1);
    EXPECT_EQ((*back.Maps[0].Vehicles)[1].NextWaypointIndex, 4);
    // The record in memory keeps all four: only the file leaves them out.
    EXPECT_EQ(map->Vehicles->size(), 4u);
}

TEST_F(PortfolioSave, NamesThatAreNotUtf8StillWriteAFileThatParses) {
    auto portfolio = MakePortfolio();
    // The byte ff can never occur in UTF-8, while 01 is a valid control character that JSON can
    // carry when escaped. The N after it is not a hex digit, so the escape ends there.
    portfolio->UpdateMapData(MapToken::CreateNew(std::string("Bad\xff\x01Name")));
    portfolio->Save();
    portfolio->WaitForSave();
    const engine::Result<GameSaveData> read = GameSave::TryParse(ReadSaveFile());
    ASSERT_TRUE(read) << ReadSaveFile();
    const GameSaveData& back = read.Value();
    // The bad byte comes back as the three bytes of U+FFFD, the replacement character, and
    // everything around it is unchanged.
    EXPECT_EQ(back.Maps[0].MapName, "Bad\xef\xbf\xbd\x01Name");
}

TEST_F(PortfolioSave, AFailedWriteIsLoggedAndTheNextSaveWrites) {
    // The writer holds this by reference, so it is declared before the portfolio and outlives it.
    int calls = 0;
    auto portfolio =
        MakePortfolio([&](const std::filesystem::path& path, std::string_view text) -> engine::Result<void> {
            // Only the first write fails. Later ones go to the real file, so the second save shows
            // that a failure does not block the next attempt.
            if (++calls == 1) {
                return engine::Fail("disk full");
            }
            return engine::AtomicFile::Write(path, text);
        });
    portfolio->Save();
    portfolio->WaitForSave();
    EXPECT_TRUE(Log.Contains("Game save failed: disk full"));
    // Has to be checked before the second save, because the log is not cleared between them and
    // that save adds this very line.
    EXPECT_FALSE(Log.ContainsFragment("Game saved."));
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    // The two values part after the second save: the count of failures stays at 1, while the flag
    // follows the latest save and turns false.
    EXPECT_EQ(portfolio->FailedSaves(), 1);
    EXPECT_TRUE(portfolio->IsLastSaveFailed());
    portfolio->Save();
    portfolio->WaitForSave();
    EXPECT_TRUE(Log.ContainsFragment("Game saved. Time taken: "));
    EXPECT_EQ(portfolio->FailedSaves(), 1) << "counted for the run's report";
    EXPECT_FALSE(portfolio->IsLastSaveFailed()) << "the progress is on disk again";
    EXPECT_TRUE(GameSave::TryParse(ReadSaveFile()));
}

TEST_F(PortfolioSave, TemporaryFilesLeftByACrashAreRemovedAtSetUpByTheHolderOfTheDataDirectory) {
    WriteSaveFile(R"({"Level":4})");
    // The leftover has the save's own name with a ".tmp." ending, which sets it apart from the
    // unrelated notes.txt that must survive the clean-up.
    ASSERT_TRUE(engine::AtomicFile::Write(SaveFile().string() + ".tmp.123.0", "half a fi"));
    ASSERT_TRUE(engine::AtomicFile::Write(SaveFile().parent_path() / "notes.txt", "mine"));
    {
        // Without the lock the file may be another game's save in progress.
        auto portfolio = MakePortfolio();
        EXPECT_EQ(portfolio->Level().Value(), 4);
        EXPECT_TRUE(std::filesystem::exists(SaveFile().string() + ".tmp.123.0"));
    }
    // The lock is taken before the portfolio is made, because the clean-up happens while it is set
    // up. Held in a local declared first, it is released only after the portfolio is destroyed.
    engine::Result<std::unique_ptr<engine::DirectoryLock>> lock =
        engine::DirectoryLock::Acquire(DataDirectory);
    ASSERT_TRUE(lock) << lock.Error();
    auto portfolio = MakePortfolio();
    // The clean-up must leave the save itself alone: its level still loads.
    EXPECT_EQ(portfolio->Level().Value(), 4);
    EXPECT_FALSE(std::filesystem::exists(SaveFile().string() + ".tmp.123.0"));
    EXPECT_TRUE(std::filesystem::exists(SaveFile().parent_path() / "notes.txt"));
}

}  // namespace
}  // namespace zrv::testing
