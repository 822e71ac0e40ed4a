// What the portfolio does with a save that is damaged, out of range, not a file, not ours to read, or gone
// bad with good backups beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "portfolio/GameSave.h"
#include "support/PortfolioTestFixture.h"

namespace zrv::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::minutes;
using std::chrono::system_clock;

using PortfolioRecovery = PortfolioFixture;

// Joins count vehicle records with commas but leaves the square brackets to the caller: 0 gives
// empty text, and 2 gives two records with one comma between them.
std::string Vehicles(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",");
        text += R"({"NextWaypointIndex":1,"PositionX":0.0,"PositionY":0.0,"PositionZ":0.0,"RotationY":0.0})";
    }
    return text;
}

TEST_F(PortfolioRecovery, LevelsAreReadIntoTheTablesRangeAndVehiclesCappedAtWhatATrackHolds) {
    // The limits must be set before MakePortfolio, which loads the save. They differ from each
    // other, so a field held to its neighbour's limit shows: SpeedLevel 2147483647 has to come
    // back as 98 and RewardLevel 150 as 97.
    Limits = SaveLimits{20, 99, 98, 97, 22};
    // Map A breaks a limit in five fields, some below and some above. Map B sits exactly on its
    // limits, with CarsLevel 20 and 22 vehicles, so a comparison that is off by one would change
    // it.
    WriteSaveFile(R"({"Maps":[{"MapName":"A","CarsLevel":-1,"DurabilityLevel":0,"SpeedLevel":2147483647,)"
                  R"("RewardLevel":150,"Vehicles":[)" +
                  Vehicles(5000) + R"(]},{"MapName":"B","CarsLevel":20,"Vehicles":[)" + Vehicles(22) +
                  "]}]}");
    // A steady clock is not moved by changes to the system time. The bound covers the whole load,
    // including the 4978 vehicles that are read and then cut.
    const auto started = std::chrono::steady_clock::now();
    auto portfolio = MakePortfolio();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));

    ASSERT_EQ(portfolio->Maps().size(), 2u);
    const MapToken& a = *portfolio->Maps()[0];
    // The lowest level is 1, so both -1 and 0 rise to it.
    EXPECT_EQ(a.CarsLevel, 1);
    EXPECT_EQ(a.DurabilityLevel, 1);
    EXPECT_EQ(a.SpeedLevel, 98);
    EXPECT_EQ(a.RewardLevel, 97);
    EXPECT_EQ(a.Vehicles->size(), 22u);
    EXPECT_TRUE(Log.Contains(R"(Game save: "Maps[0].CarsLevel" is -1, out of range; read as 1.)"));
    EXPECT_TRUE(Log.Contains(R"(Game save: "Maps[0].SpeedLevel" is 2147483647, out of range; read as 98.)"));
    EXPECT_TRUE(Log.Contains(
        R"(Game save: "Maps[0].Vehicles" holds 5000, more than a track shows (22); the first 22 kept.)"));
    // A record inside the limits is untouched.
    const MapToken& b = *portfolio->Maps()[1];
    EXPECT_EQ(b.CarsLevel, 20);
    EXPECT_EQ(b.Vehicles->size(), 22u);
    EXPECT_EQ(Log.ErrorCount(), 6u);  // five fields of A and the note of the kept copy
    EXPECT_TRUE(fs::exists(KeptAsideFile()));
}

TEST_F(PortfolioRecovery, SpecialFilesInPlaceOfTheSaveAreKeptAsideNotRead) {
    // One row makes something other than an ordinary save at the given path and names the words
    // the log must use for it.
    struct SpecialCase {
        const char* Name;
        std::function<void(const fs::path&)> Make;
        const char* Reason;
    };
    // Opening a fifo without a writer blocks and /dev/zero never ends, so a loader that simply
    // read these two would hang instead of failing an assertion.
    const SpecialCase cases[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "is not a regular file"},
        {"symlink to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "is not a regular file"},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }, "is not a regular file"},
        {"too large",
         [](const fs::path& p) {
             // The stream is a temporary, closed at the end of this statement. The file therefore
             // exists, with its byte written, before the next line stretches it to one byte over
             // the limit.
             std::ofstream(p).put('{');
             fs::resize_file(p, GameSave::MAX_FILE_BYTES + 1);  // sparse: no disk taken
         },
         "is larger than"},
    };
    for (const SpecialCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Log.Clear();
        // Removes what the row before left behind, its kept-aside entry included, so the checks
        // below can only be met by this row. The directory is then made again because Make needs
        // it.
        fs::remove_all(SaveFile().parent_path());
        fs::create_directories(SaveFile().parent_path());
        c.Make(SaveFile());
        auto portfolio = MakePortfolio();
        EXPECT_EQ(portfolio->Level().Value(), 1);
        EXPECT_TRUE(Log.ContainsFragment(c.Reason));
        EXPECT_TRUE(
            Log.ContainsFragment("kept it as " + KeptAsideFile().string() + " and started a new game."));
        // symlink_status looks at the entry itself and does not follow a link, so the kept symlink
        // is judged as a link and not by the device it points to.
        EXPECT_TRUE(fs::symlink_status(KeptAsideFile()).type() != fs::file_type::not_found);
        // The path has to be free again: an ordinary save now lands where the fifo, link,
        // directory or huge file stood.
        portfolio->Save();
        portfolio->WaitForSave();
        EXPECT_TRUE(GameSave::TryParse(ReadSaveFile()));
    }
}

TEST_F(PortfolioRecovery, ASaveThatMayNotBeReadIsLeftAloneAndNeverWritten) {
    WriteSaveFile(R"({"Money":"77","Level":9})");
    PortfolioManager::Dependencies d = MakeDependencies();
    // Root reads any file whatever its mode, so the reader plays the refusal.
    d.ReadFile = [](const fs::path& path) {
        engine::FileRead read;
        // The status decides what happens next. Content that cannot be parsed is set aside and
        // replaced by a new game, while a refused read must leave the file in place, since it may
        // be a good save.
        read.Status = engine::FileReadStatus::AccessDenied;
        read.Error = "cannot open " + path.string() + ": Permission denied";
        return read;
    };
    auto portfolio = std::make_unique<PortfolioManager>(std::move(d));
    EXPECT_TRUE(portfolio->IsSavingRefused());
    EXPECT_TRUE(Log.ContainsFragment("Game save cannot be read (cannot open "));
    EXPECT_TRUE(Log.ContainsFragment("it is left as it is and this game is not saved."));
    // Gives the portfolio a value that differs from the file, so a write that slipped through
    // would change the text compared at the end.
    portfolio->Money().Set(Money(5));
    portfolio->Save();
    portfolio->WaitForSave();
    for (int i = 0; i < 40; ++i) {
        Engine.Frame(0.5f);  // autosaves due
    }
    // Destroying the portfolio comes before the comparison, so anything written on the way out
    // would be caught too, after the explicit save and the frames.
    portfolio.reset();
    EXPECT_EQ(ReadSaveFile(), R"({"Money":"77","Level":9})");
    // Neither a kept-aside copy nor a temporary file may appear beside the save.
    EXPECT_TRUE(OtherSaveDirectoryFiles().empty());
}

// Adds a clock that moves only when a test changes Now, so the time between backups is exact and
// no test has to wait for it.
class PortfolioBackups : public PortfolioFixture {
  public:
    PortfolioBackups() { Now = system_clock::time_point(std::chrono::seconds(1735787045)); }

    // The clock reads Now through the fixture at each call, so moving Now also affects a portfolio
    // that is already running. The fixture must outlive the portfolio, which holds for locals of a
    // test body.
    std::unique_ptr<PortfolioManager> MakeClockedPortfolio() {
        PortfolioManager::Dependencies d = MakeDependencies();
        d.Clock = [this] { return Now; };
        return std::make_unique<PortfolioManager>(std::move(d));
    }

    // Waits for the write to finish, so the caller can look at the files or move Now without
    // racing the save.
    void SaveWithMoney(PortfolioManager& portfolio, int money) {
        portfolio.Money().Set(Money(money));
        portfolio.Save();
        portfolio.WaitForSave();
    }

    std::string BackupMoney(int n) const {
        const engine::Result<GameSaveData> read =
            GameSave::TryParse(engine::AtomicFile::Read(BackupFile(n)).value_or(""));
        return read ? read.Value().Money : "<none>";
    }

    system_clock::time_point Now;
};

TEST_F(PortfolioBackups, TheLastThreeBackupsRotateAtMostEveryFiveMinutes) {
    auto portfolio = MakeClockedPortfolio();
    SaveWithMoney(*portfolio, 1);  // the first save of a run is a backup
    Now += minutes(1);
    SaveWithMoney(*portfolio, 2);
    // This save comes 1 minute plus 3 minutes 59 seconds after the backup of 1, one second short
    // of the interval, so slot 1 must still hold 1.
    Now += minutes(4) - std::chrono::seconds(1);
    SaveWithMoney(*portfolio, 3);
    EXPECT_EQ(BackupMoney(1), "1");
    EXPECT_FALSE(fs::exists(BackupFile(2)));
    // Now exactly five minutes have passed since the backup of 1. The three saves in the loop
    // follow at steps of a full interval and fill the three slots, newest first, with 7, 6 and 5.
    Now += std::chrono::seconds(1);
    SaveWithMoney(*portfolio, 4);
    for (int money = 5; money <= 7; ++money) {
        Now += minutes(5);
        SaveWithMoney(*portfolio, money);
    }
    EXPECT_EQ(BackupMoney(1), "7");
    EXPECT_EQ(BackupMoney(2), "6");
    EXPECT_EQ(BackupMoney(3), "5");
    EXPECT_FALSE(fs::exists(BackupFile(4)));
    EXPECT_EQ(Log.ErrorCount(), 0u);

    // A failed save is no backup.
    portfolio.reset();
    PortfolioManager::Dependencies d = MakeDependencies(
        [](const fs::path&, std::string_view) -> engine::Result<void> { return engine::Fail("disk full"); });
    // Moves well past the interval, so a backup is due and only the failed write can explain why
    // slot 1 still holds 7.
    Now += minutes(10);
    d.Clock = [this] { return Now; };
    auto failing = std::make_unique<PortfolioManager>(std::move(d));
    SaveWithMoney(*failing, 8);
    EXPECT_EQ(BackupMoney(1), "7");
}

TEST_F(PortfolioBackups, ARestartWithinTheIntervalTakesNoNewBackup) {
    // File times come from the real clock, so this test starts Now at the present to keep the two
    // comparable. A new portfolio has no memory of the earlier one's backups and must learn their
    // age from disk.
    Now = system_clock::now();
    // The portfolio is a temporary, destroyed at the end of this statement, so the next one is a
    // real restart.
    SaveWithMoney(*MakeClockedPortfolio(), 1);
    Now += minutes(1);
    SaveWithMoney(*MakeClockedPortfolio(), 2);
    EXPECT_EQ(BackupMoney(1), "1");
    EXPECT_FALSE(fs::exists(BackupFile(2)));
}

TEST_F(PortfolioBackups, AnUnreadableSaveLoadsTheNewestBackupThatReads) {
    WriteSaveFile("{\"Money\":\"9");  // cut short
    ASSERT_TRUE(engine::AtomicFile::Write(BackupFile(1), "garbage"));
    ASSERT_TRUE(engine::AtomicFile::Write(BackupFile(2), R"({"Money":"600","Level":6})"));
    ASSERT_TRUE(engine::AtomicFile::Write(BackupFile(3), R"({"Money":"500","Level":5})"));
    auto portfolio = MakeClockedPortfolio();
    // Backup 1 is garbage and backups 2 and 3 both parse. The search goes from the newest and
    // stops at the first that reads, hence 600 and level 6, not 500 and level 5.
    EXPECT_EQ(portfolio->Money().Value().ToString(), "600");
    EXPECT_EQ(portfolio->Level().Value(), 6);
    EXPECT_TRUE(
        Log.ContainsFragment("Game save backup " + BackupFile(1).string() + " cannot be read either ("));
    EXPECT_TRUE(Log.ContainsFragment("; kept it as " + KeptAsideFile().string() + " and loaded the backup " +
                                     BackupFile(2).string() + "."));
    EXPECT_TRUE(Log.Contains("Game save has been loaded from " + BackupFile(2).string() + "."));
    EXPECT_EQ(engine::AtomicFile::Read(KeptAsideFile()).value_or(""), "{\"Money\":\"9");
    // The backups stay as they were until the next rotation.
    EXPECT_EQ(BackupMoney(2), "600");
}

TEST_F(PortfolioBackups, AnEmptySaveBesideABackupLoadsTheBackup) {
    // Without a backup an empty save just starts a new game with no error line. With one beside
    // it, the empty file counts as a loss and the backup is used.
    WriteSaveFile("");
    ASSERT_TRUE(engine::AtomicFile::Write(BackupFile(1), R"({"Money":"40","Level":4})"));
    auto portfolio = MakeClockedPortfolio();
    EXPECT_EQ(portfolio->Level().Value(), 4);
    EXPECT_TRUE(Log.Contains("Game save cannot be read (it is empty); loaded the backup " +
                             BackupFile(1).string() + "."));
}

TEST_F(PortfolioBackups, ANewGameDropsTheBackups) {
    auto portfolio = MakeClockedPortfolio();
    SaveWithMoney(*portfolio, 1);
    ASSERT_TRUE(fs::exists(BackupFile(1)));
    portfolio->ClearGameSave();
    EXPECT_FALSE(fs::exists(BackupFile(1)));
    // Nothing to fall back on: the first save of the new game is its first backup.
    SaveWithMoney(*portfolio, 2);
    // Now has not moved since the backup of 1, so an interval still counted from that backup would
    // have left this slot empty.
    EXPECT_EQ(BackupMoney(1), "2");
}

}  // namespace
}  // namespace zrv::testing
