/*
 * Checks that the two ad identifiers are read from JSON as a pair, so a fault in either one yields
 * neither, and that the settings shipped with the game load without an error. The table test feeds
 * texts to Parse and compares value and error; the second test calls Load and searches the
 * captured log for the key.
 */
#include "services/AdsSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.h"

namespace {

TEST(AdsSettings, ReadsBothIdentifiersOrNeither) {
    struct Case {
        const char* Json;
        const char* Key;
        const char* Unit;
        const char* ErrorFragment;
    };
    const Case cases[] = {
        {R"({"PluginsIds":{"AdServiceKey":"k1","RewardedAdUnitId":"u1"}})", "k1", "u1", ""},
        {R"({"PluginsIds":{"AdServiceKey":"","RewardedAdUnitId":"u1"}})", "", "", "AdServiceKey"},
        {R"({"PluginsIds":{"AdServiceKey":"k1"}})", "", "", "RewardedAdUnitId"},
        {R"({"PluginsIds":{"AdServiceKey":5,"RewardedAdUnitId":"u1"}})", "", "", "AdServiceKey"},
        {R"({"AdServiceKey":"k1","RewardedAdUnitId":"u1"})", "", "", "PluginsIds"},
        {R"({"PluginsIds":{"AdServiceKey":"secret-k1", "RewardedAdUnitId":)", "", "", "JSON object"},
    };
    for (const Case& c : cases) {
        const engine::Result<zrv::AdsSettings> parsed = zrv::AdsSettings::Parse(c.Json);
        // A failed parse has no value to compare, so a default-constructed AdsSettings takes its
        // place and the same two checks serve good and bad rows.
        const zrv::AdsSettings settings = parsed ? parsed.Value() : zrv::AdsSettings{};
        EXPECT_EQ(settings.AdServiceKey, c.Key) << c.Json;
        EXPECT_EQ(settings.RewardedAdUnitId, c.Unit) << c.Json;
        const std::string& error = parsed.Error();
        EXPECT_NE(error.find(c.ErrorFragment), std::string::npos) << c.Json << " -> " << error;
        // Among the rows only the last, cut off in the middle of its JSON, contains this word, so
        // it is the one that would expose an error echoing its input.
        EXPECT_EQ(error.find("secret"), std::string::npos) << "errors never quote the file: " << error;
    }
}

TEST(AdsSettings, ShippedSettingsHaveBothIdentifiersAndAreNotLogged) {
    // The capture has to exist before Load runs, or lines written during loading would be missed.
    engine::LogCapture log;
    const zrv::AdsSettings settings = zrv::AdsSettings::Load();
    EXPECT_FALSE(settings.AdServiceKey.empty());
    EXPECT_FALSE(settings.RewardedAdUnitId.empty());
    EXPECT_EQ(log.ErrorCount(), 0u);
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find(settings.AdServiceKey), std::string::npos) << line;
    }
}

}  // namespace
