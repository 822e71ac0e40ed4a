// Reading files and JSON that a user or a damaged disk may have changed: only regular files, a size cap,
// a depth cap, repeated keys reported with the first kept, short error texts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/BoundedFile.h"
#include "engine/storage/BoundedJson.h"
#include "support/TempDirectory.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using engine::BoundedFile;
using engine::BoundedJson;
using engine::FileReadStatus;

// The cap counts bytes and is inclusive: the ten bytes of "save" are read with a cap of 10 and
// refused with a cap of 9. A path below a plain file counts as Missing, just like a name that does
// not exist.
TEST(BoundedFile, ReadsRegularFilesUpToTheCapAndNothingElse) {
    support::TempDirectory dir;
    std::ofstream(dir / "save") << "0123456789";
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir / "zeros");
    fs::create_symlink(dir / "save", dir / "link");

    struct Case {
        fs::path Path;
        size_t Cap;
        FileReadStatus Status;
        const char* Text;
    };
    const Case cases[] = {
        {dir / "save", 10, FileReadStatus::Read, "0123456789"},
        {dir / "link", 10, FileReadStatus::Read, "0123456789"},  // a symlink to a file is the file
        {dir / "save", 9, FileReadStatus::TooLarge, ""},
        {dir / "fifo", 10, FileReadStatus::NotRegularFile, ""},   // would wait for a writer forever
        {dir / "zeros", 10, FileReadStatus::NotRegularFile, ""},  // would never end
        {dir.Path(), 10, FileReadStatus::NotRegularFile, ""},
        {dir / "none", 10, FileReadStatus::Missing, ""},
        {dir / "save" / "below", 10, FileReadStatus::Missing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path.string());
        const engine::FileRead read = BoundedFile::Read(c.Path, c.Cap);
        EXPECT_EQ(read.Status, c.Status) << read.Error;
        // A refused read hands out no partial text: with a cap of 9 the result is empty, not the
        // first nine bytes.
        EXPECT_EQ(read.Text, c.Text);
        // Error is filled exactly when the status is something other than Read, so either one can
        // be used to tell failure.
        EXPECT_EQ(read.Error.empty(), c.Status == FileReadStatus::Read);
    }
    // Files that show no size (under /proc) are read to their end.
    const engine::FileRead status = BoundedFile::Read("/proc/self/status", 1 << 20);
    ASSERT_TRUE(status.IsRead()) << status.Error;
    EXPECT_NE(status.Text.find("Pid:"), std::string::npos);
    // The size such a file shows is no help here, so the cap has to hold for the bytes that really
    // arrive.
    EXPECT_EQ(BoundedFile::Read("/proc/self/status", 16).Status, FileReadStatus::TooLarge);
}

// Root ignores permission bits, so the read has to run without privileges for perms::none to have
// an effect. The callback hands back an int, hence the casts of the status on both sides.
TEST(BoundedFile, AFileThatMayNotBeReadIsToldApartFromDamage) {
    support::TempDirectory dir;
    std::ofstream(dir / "save") << "{}";
    fs::permissions(dir / "save", fs::perms::none);
    const int status = support::RunUnprivileged(
        [&] { return static_cast<int>(BoundedFile::Read(dir / "save", 100).Status); });
    EXPECT_EQ(status, static_cast<int>(FileReadStatus::AccessDenied));
}

TEST(BoundedJson, NestingIsCappedBeforeItIsBuilt) {
    // The innermost array is empty and counts as a level: nested(2) is "[[]]", two levels deep.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(BoundedJson::Parse(nested(64)));
    const engine::Result<engine::ParsedJson> deep = BoundedJson::Parse(nested(65));
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.Error(), "nested deeper than 64 levels");
    // A million levels must end in the same short error as 65. Code that went one call deeper for
    // each level could run out of stack here.
    EXPECT_EQ(BoundedJson::Parse(nested(1'000'000)).Error(), "nested deeper than 64 levels");
    // Objects and arrays count alike: the outer object, the object under "a" and the array under
    // "b" make three levels, one over the cap of 2.
    EXPECT_EQ(BoundedJson::Parse(R"({"a":{"b":[1]}})", 2).Error(), "nested deeper than 2 levels");
}

TEST(BoundedJson, ARepeatedKeyKeepsItsFirstValueAndIsReported) {
    // The two raw literals join into one document. "Level" comes twice inside the first map, and
    // "Maps" three times at the top, each repeat with a value of another shape than the first.
    const engine::Result<engine::ParsedJson> parsed = BoundedJson::Parse(
        R"({"Maps":[{"Name":"A","Level":3,"Level":[[[9]]]},{"Name":"B"}],"Money":"5","Maps":[],)"
        R"("Maps":{"deep":[[{"x":1}]]},"Last":1})");
    ASSERT_TRUE(parsed) << parsed.Error();
    const nlohmann::json& value = parsed.Value().Value;
    // nlohmann::json keeps object keys sorted, so "Last" is printed before "Maps" whatever their
    // order in the input. What matters is that Level is still 3 and Maps is still the first array.
    EXPECT_EQ(value.dump(), R"({"Last":1,"Maps":[{"Level":3,"Name":"A"},{"Name":"B"}],"Money":"5"})");
    // Each repeat is listed with its path, array index included, in the order it is met. The first
    // "Maps" is no repeat, so three occurrences give two entries.
    EXPECT_EQ(parsed.Value().DuplicateKeys, (std::vector<std::string>{"Maps[0].Level", "Maps", "Maps"}));
    EXPECT_EQ(parsed.Value().DuplicateKeyCount, 3u);
    // A repeat still has to be valid JSON, and counts towards the depth.
    EXPECT_FALSE(BoundedJson::Parse(R"({"a":1,"a":[}])"));
    // The object is level 1 and the three arrays reach level 4. The repeat is over the cap of 3
    // although its value would be dropped anyway.
    EXPECT_FALSE(BoundedJson::Parse(R"({"a":1,"a":[[[1]]]})", 3));
}

TEST(BoundedJson, MessagesQuoteTheInputShortly) {
    const std::string huge(1'000'000, 'z');
    const engine::Result<engine::ParsedJson> bad = BoundedJson::Parse("[" + huge + "]");
    ASSERT_FALSE(bad);
    // A million bytes go in, yet the message has to stay short enough for a log line.
    EXPECT_LT(bad.Error().size(), 300u);
    EXPECT_NE(bad.Error().find("syntax error"), std::string::npos) << bad.Error();

    EXPECT_EQ(BoundedJson::Excerpt(nlohmann::json::parse("[1,2,[3]]")), "an array of 3");
    EXPECT_EQ(BoundedJson::Excerpt(nlohmann::json::parse(R"({"a":1})")), "an object of 1 keys");
    // Strings are shown as JSON, with quotes around them and escapes inside.
    EXPECT_EQ(BoundedJson::Excerpt(nlohmann::json("a\"b")), R"("a\"b")");
    // The closing quote comes before the dots, so a cut string can be told from one that really
    // ends in dots.
    EXPECT_EQ(BoundedJson::Excerpt(nlohmann::json(huge)), "\"" + std::string(80, 'z') + "\"...");
    // The byte 0xff is never valid UTF-8, and nlohmann's dump() throws on it by default. The
    // excerpt has to show U+FFFD, the bytes ef bf bd, in its place.
    EXPECT_EQ(BoundedJson::Excerpt(nlohmann::json(std::string("\xff"))), "\"\xef\xbf\xbd\"");
    EXPECT_EQ(BoundedJson::Excerpt(nlohmann::json(7.5)), "7.5");
}

}  // namespace
