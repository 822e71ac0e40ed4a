/*
 * Checks a store of named integers that lives in memory and is kept in a JSON file. A store reads
 * its file when it is constructed, SetInt and DeleteKey change only the memory and mark it dirty,
 * and Flush or the destructor writes it back. Most tests therefore end one store and open another
 * on the same path to see what reached the disk. The rest damage, block or replace the file and
 * check that the store still works, logs the problem and does not lose what was there.
 */
#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "support/TempDirectory.h"
#include "support/Unprivileged.h"

namespace {

// GoogleTest builds a new fixture for each test, so each starts with an empty directory and an
// empty log.
class SettingsStoreTest : public ::testing::Test {
  protected:
    support::TempDirectory _dir;
    engine::LogCapture _log;

    std::filesystem::path File() const { return _dir / "settings.json"; }
    void WriteRaw(const std::string& text) const { std::ofstream(File()) << text; }
};

TEST_F(SettingsStoreTest, IntegersSurviveAReopen) {
    {
        engine::SettingsStore store(File());
        EXPECT_FALSE(store.HasKey("volume"));
        // The second argument comes back for a missing key. Asking does not store it.
        EXPECT_EQ(store.GetInt("volume", 7), 7);
        store.SetInt("volume", 1);
        store.SetInt("negative", -12);
        store.SetInt("gone", 3);
        // Set and deleted before the first flush, so this key must never show up in the file.
        store.DeleteKey("gone");
        EXPECT_TRUE(store.IsDirty());
        EXPECT_TRUE(store.Flush());
        EXPECT_FALSE(store.IsDirty());
    }
    engine::SettingsStore reopened(File());
    EXPECT_EQ(reopened.GetInt("volume"), 1);
    EXPECT_EQ(reopened.GetInt("negative"), -12);
    EXPECT_FALSE(reopened.HasKey("gone"));
    EXPECT_EQ(_log.ErrorCount(), 0u);
}

// The unnamed store ends with its statement and nobody calls Flush, so the 5 can only have been
// written by the destructor.
TEST_F(SettingsStoreTest, DestructionFlushesPendingWrites) {
    { engine::SettingsStore(File()).SetInt("k", 5); }
    EXPECT_EQ(engine::SettingsStore(File()).GetInt("k"), 5);
}

TEST_F(SettingsStoreTest, NothingIsWrittenUntilSomethingChanges) {
    engine::SettingsStore store(File());
    // Storing 0 under a new key is a change, even though 0 might pass for a default.
    // last_write_time below would throw if this flush had made no file.
    store.SetInt("a", 0);
    ASSERT_TRUE(store.Flush());
    const auto before = std::filesystem::last_write_time(File());
    store.SetInt("a", 0);  // same value: not a change
    EXPECT_FALSE(store.IsDirty());
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(std::filesystem::last_write_time(File()), before);
}

TEST_F(SettingsStoreTest, FlushLeavesNoTemporaryFileBehind) {
    engine::SettingsStore store(File());
    // The value differs on each turn, so each flush really writes. Five writes that each left a
    // file behind would be seen in the count below.
    for (int i = 0; i < 5; ++i) {
        store.SetInt("n", i);
        ASSERT_TRUE(store.Flush());
    }
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(_dir.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(SettingsStoreTest, DamagedFileIsKeptAsideAndDefaultsAreUsed) {
    // The first two are not valid JSON; the last two are, but their top level is not an object, so
    // they hold no keys. Both kinds are treated as damage.
    const char* damaged[] = {"{\"a\": 1", "not json at all", "[1, 2, 3]", "\"text\""};
    for (const char* text : damaged) {
        WriteRaw(text);
        // One log serves all the turns, so it is cleared to count the errors of this text alone.
        _log.Clear();
        engine::SettingsStore store(File());
        EXPECT_FALSE(store.HasKey("a")) << text;
        EXPECT_EQ(_log.ErrorCount(), 1u) << text;
        // The directory is shared by the turns too, so each ".bad" file has to replace the one
        // before it.
        EXPECT_EQ(engine::AtomicFile::Read(File().string() + ".bad"), std::string(text));
        store.SetInt("a", 2);
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(engine::SettingsStore(File()).GetInt("a"), 2) << text;
    }
}

TEST_F(SettingsStoreTest, AFifoOrDeviceInPlaceOfTheFileIsKeptAsideNotRead) {
    // Opening a FIFO for reading normally waits for a writer, so a store that simply opened its
    // file would hang at start.
    ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
    {
        engine::SettingsStore store(File());  // returns at once: a FIFO is never opened
        EXPECT_TRUE(_log.ContainsFragment("is not a regular file"));
        EXPECT_EQ(std::filesystem::status(File().string() + ".bad").type(), std::filesystem::file_type::fifo);
    }
    // The link can be made only because the FIFO was moved away and the unchanged store wrote
    // nothing when it ended; otherwise the name would still be taken.
    std::filesystem::create_symlink("/dev/zero", File());
    engine::SettingsStore store(File());
    store.SetInt("a", 1);
    // The flush has to leave a plain file under this name. Writing through the link would send the
    // settings to the device, and the reopened store would not find them.
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(engine::SettingsStore(File()).GetInt("a"), 1);
}

TEST_F(SettingsStoreTest, ARepeatedKeyKeepsItsFirstValue) {
    WriteRaw(R"({"a": 1, "b": 2, "a": 3})");
    engine::SettingsStore store(File());
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(store.GetInt("b"), 2);
    EXPECT_TRUE(_log.Contains("Settings key \"a\" comes again; the first is kept."));
}

TEST_F(SettingsStoreTest, AFileThatMayNotBeReadIsNeverReplaced) {
    WriteRaw(R"({"a": 5})");
    std::filesystem::permissions(File(), std::filesystem::perms::none);
    // The directory is open to all, so only the store's own refusal keeps the file.
    std::filesystem::permissions(_dir.Path(), std::filesystem::perms::all);
    const int status = support::RunUnprivileged([&] {
        engine::SettingsStore store(File());
        // The change makes the store dirty, so Flush has something to write and must refuse
        // because the old contents are unknown.
        store.SetInt("a", 6);
        const bool isFlushed = store.Flush();
        // Packs both results into one number: 1 is added if the flush succeeded and 2 if the log
        // line is missing. 0 means both went as wanted, and 3 that neither did.
        return (isFlushed ? 1 : 0) + (_log.ContainsFragment("Settings file cannot be read (") ? 0 : 2);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(engine::AtomicFile::Read(File()), std::string(R"({"a": 5})"));
}

TEST_F(SettingsStoreTest, ValuesThatAreNotIntegersAreIgnoredOneByOne) {
    // 9999999999 is above 2147483647, the largest 32-bit int. 1.5 is not rounded and true is not
    // taken as 1; the good values on both sides of the bad ones still load.
    WriteRaw(R"({"good": 4, "float": 1.5, "text": "x", "huge": 9999999999, "flag": true, "also": -1})");
    engine::SettingsStore store(File());
    EXPECT_EQ(store.GetInt("good"), 4);
    EXPECT_EQ(store.GetInt("also"), -1);
    for (const char* key : {"float", "text", "huge", "flag"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
        // The log names each skipped key in quotes, so a user can find the entry in the file.
        EXPECT_TRUE(_log.ContainsFragment(std::string("\"") + key + "\"")) << key;
    }
}

TEST_F(SettingsStoreTest, FailedWriteKeepsTheChangeAndThePreviousFile) {
    // The store's directory is a plain file, so no write can succeed.
    const std::filesystem::path blocker = _dir / "blocker";
    std::ofstream(blocker) << "x";
    engine::SettingsStore store(blocker / "settings.json");
    store.SetInt("a", 1);
    EXPECT_FALSE(store.Flush());
    // The store stays dirty after a failed write, so a later Flush can try again.
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(store.GetInt("a"), 1);
    // Counted while the store is still alive, before its destructor has a chance to flush again.
    EXPECT_EQ(_log.ErrorCount(), 1u);
    EXPECT_EQ(engine::AtomicFile::Read(blocker), std::string("x"));
}

TEST_F(SettingsStoreTest, DeleteAllEmptiesTheFile) {
    {
        engine::SettingsStore store(File());
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        // Puts both keys on disk first, so that DeleteAll has a filled file to empty. Its own
        // change is written by the destructor.
        store.Flush();
        store.DeleteAll();
    }
    engine::SettingsStore reopened(File());
    EXPECT_FALSE(reopened.HasKey("a"));
    EXPECT_FALSE(reopened.HasKey("b"));
}

}  // namespace
