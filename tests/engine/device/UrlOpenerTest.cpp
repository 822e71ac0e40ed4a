/*
 * Checks which addresses the opener accepts, what it records or logs, and how it hands an address
 * to an external program. IsAllowed is the filter that OpenUrl applies before anything is recorded
 * or started. A refusal and a program that cannot be started both give false and an error in the
 * log.
 */
#include "engine/device/UrlOpener.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/log/Log.h"
#include "support/TempDirectory.h"

namespace {

TEST(UrlOpener, AcceptsOnlyWebAndStoreAddresses) {
    struct Case {
        const char* Url;
        bool IsAllowed;
    };
    // The scheme decides first and its letter case does not matter. Spaces, newlines and the DEL
    // character are refused even after a valid scheme, and a leading dash is refused because a
    // program could read it as an option.
    const Case cases[] = {
        {"market://details?id=com.example.game", true},
        {"https://example.com/page?x=1&y=2", true},
        {"HTTP://EXAMPLE.COM", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-help", false},
        {"", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--option", false},
        {"https://example.com/\x7f", false},
        {"example.com", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::UrlOpener::IsAllowed(c.Url), c.IsAllowed) << c.Url;
    }
    // At 3008 characters this address fails on length alone; its scheme and characters are
    // acceptable.
    EXPECT_FALSE(engine::UrlOpener::IsAllowed("https://" + std::string(3000, 'a')));
}

TEST(UrlOpener, RecordsAcceptedAddressesAndRefusesOthersWithAnError) {
    engine::LogCapture log;
    engine::UrlOpener opener;
    EXPECT_TRUE(opener.OpenUrl("market://details?id=com.example.game"));
    EXPECT_FALSE(opener.OpenUrl("file:///etc/passwd"));
    // The refused address leaves no trace in the list, only the one error in the log.
    EXPECT_EQ(opener.OpenedUrls(), (std::vector<std::string>{"market://details?id=com.example.game"}));
    EXPECT_EQ(log.ErrorCount(), 1u);
}

TEST(UrlOpener, ProgramGetsTheAddressAsOneArgumentWithoutAShell) {
    support::TempDirectory dir;
    const std::filesystem::path script = dir / "opener.sh";
    const std::filesystem::path out = dir / "args.txt";
    const std::filesystem::path canary = dir / "canary";
    {
        // The stream is closed at the end of this block, so the script is complete on disk before
        // it is made executable and run.
        std::ofstream s(script);
        // Writes the number of arguments and then the first one, each on its own line.
        s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
    }
    ::chmod(script.c_str(), 0755);
    // A shell would expand the $(...) part and split the text at & and ;. Getting one argument
    // equal to the whole address shows that none of this was interpreted.
    const std::string url =
        "https://example.com/?q=$(touch%20" + canary.string() + ")&a=1;touch%20" + canary.string();
    {
        engine::UrlOpener opener(script.string());
        EXPECT_TRUE(opener.OpenUrl(url));
    }  // waits for the child
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(canary));
}

TEST(UrlOpener, MissingProgramIsAnErrorNotACrash) {
    engine::LogCapture log;
    engine::UrlOpener opener("/nonexistent/zrv-opener");
    EXPECT_FALSE(opener.OpenUrl("https://example.com"));
    EXPECT_TRUE(log.ContainsFragment("Cannot start /nonexistent/zrv-opener"));
}

}  // namespace
