/*
 * Runs table refreshes against a local HTTP server and checks the whole path: StartDownloading
 * fetches the sheet, a good body replaces the cache file, and the completion on the main thread
 * parses it into the existing records and calls back. The fixture supplies the engine whose frames
 * run the dispatcher, so a test waits for the downloader first and then steps frames. Failures of
 * each kind must leave records and cache as they were and still call back with false. Network,
 * Dispatcher and the tables are shared by the whole process, which is why the fixture sets them up
 * and puts them back around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "balance/Dispatcher.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/net/Network.h"
#include "support/BalanceTestSupport.h"
#include "support/LocalHttpServer.h"

namespace zrv {
namespace {

using support::HttpReply;
using support::LocalHttpServer;

// Gives the network a fixed answer about the connection, so the tests do not depend on the machine
// they run on.
class FixedReachability final : public engine::IReachability {
  public:
    explicit FixedReachability(bool isReachable) : _isReachable(isReachable) {}
    bool IsReachable() const override { return _isReachable; }

  private:
    bool _isReachable;
};

// The two sheets differ in each value of A, and only the exported one has B, so a record shows
// which text it came from: level 1 is shipped, level 5 is downloaded.
const std::string SHIPPED = "LocationName\tModificatior\tOpeningLevel\nA\t1\t1\n";
const std::string EXPORTED = "LocationName\tModificatior\tOpeningLevel\r\nA\t2\t5\r\nB\t3\t9\r\n";

// A frame loop with the dispatcher attached, a network that is up, and a local server to download from.
class SheetDownload : public BalanceFixture {
  protected:
    void SetUp() override {
        // The base fixture goes first because UseOwnResources and the paths belong to it.
        BalanceFixture::SetUp();
        UseOwnResources();
        // From here on each _engine.Frame runs the queued completions.
        Dispatcher::Instance().Attach(_engine);
        engine::Network::SetReachability(std::make_shared<FixedReachability>(true));
        engine::Network::Downloader().SetSettings(engine::DownloadSettings{"", 5, 20});
    }
    void TearDown() override {
        // The order matters: wait until no transfer can queue more work, run what is queued while
        // the tables still exist, and only then detach and restore the shared settings.
        engine::Network::Downloader().WaitIdle();
        Dispatcher::Instance().Update();
        Dispatcher::Instance().Detach(_engine);
        engine::Network::SetReachability(nullptr);
        engine::Network::Downloader().SetSettings({});
        BalanceFixture::TearDown();
    }

    // The location table shipped with `url` as its export address.
    LocationsBalanceConfig* Locations(const std::string& url) {
        // The address is read when the table loads, so a test that calls this again has to call
        // ResetTables first.
        WriteTable("LocationsBalanceConfig", SHIPPED, "TSV", url);
        return LocationsBalanceConfig::Instance();
    }
    // Starts a refresh and returns what the callback received, stepping frames as the game would.
    std::optional<bool> Refresh(SheetParserContainer& container) {
        std::optional<bool> received;
        int calls = 0;
        // The lambda refers to local variables, so the callback has to run before this function
        // returns. The frames below see to that.
        container.StartDownloading([&](bool isDownloaded) {
            received = isDownloaded;
            ++calls;
        });
        EXPECT_FALSE(received.has_value()) << "the callback never runs inside StartDownloading";
        // Ends the transfer but runs no completion, since only a frame empties the dispatcher's
        // queue.
        engine::Network::Downloader().WaitIdle();
        EXPECT_FALSE(received.has_value()) << "the callback waits for the main thread";
        _engine.Frame(1.0f / 60.0f);
        // The second frame would expose a callback that is delivered twice.
        _engine.Frame(1.0f / 60.0f);
        EXPECT_EQ(calls, 1);
        return received;
    }

    engine::Engine _engine;
    engine::LogCapture _log;
    // Two paths give the good sheet and any other gives status 500, so a test picks success or
    // failure by its address.
    LocalHttpServer _server{[](const std::string& path) {
        if (path == "/sheet" || path == "/dev") {
            return HttpReply{200, EXPORTED, false, false};
        }
        return HttpReply{500, "broken", false, false};
    }};
};

TEST_F(SheetDownload, SuccessReparsesIntoTheExistingRecords) {
    LocationsBalanceConfig* locations = Locations(_server.Url("/sheet"));
    ASSERT_NE(locations, nullptr);
    LocationBalance* a = locations->GetById("A");
    ASSERT_NE(a, nullptr);

    EXPECT_EQ(Refresh(*locations), true);
    // Game code may hold on to records, so a refresh must fill the same object and not replace it.
    EXPECT_EQ(locations->GetById("A"), a) << "updated in place";
    EXPECT_EQ(a->OpeningLevel, 5);
    ASSERT_NE(locations->GetById("B"), nullptr);
    EXPECT_EQ(locations->GetById("B")->Modificatior, 3.0f);
    EXPECT_EQ(locations->FilePath(), DataPath() / "LocationsBalanceConfig.tsv");
    // The cache holds the body byte for byte, including its carriage returns.
    EXPECT_EQ(ReadFile(locations->FilePath()), EXPORTED);
    EXPECT_TRUE(_log.Contains("downloaded config: LocationsBalanceConfig"));
    EXPECT_TRUE(_log.Contains(EXPORTED)) << "the downloaded text is logged";
    EXPECT_FALSE(locations->Downloaded()) << "consumed by the main-thread completion";

    // The 77 on disk would show if the file were parsed again. The completion has already cleared
    // the downloaded flag, so CheckDownload skips it.
    WriteFile(locations->FilePath(), "LocationName\tOpeningLevel\nA\t77\n");
    locations->CheckDownload();
    EXPECT_EQ(a->OpeningLevel, 5) << "CheckDownload after the completion does nothing";
}

TEST_F(SheetDownload, DevelopmentAddressWhenUseDevIsSet) {
    // Both addresses are given, but the server answers /prod with status 500, so the refresh can
    // succeed only by using /dev.
    WriteFile(Root() / "resources" / "balance" / "LocationsBalanceConfig.json",
              "{\"useDev\": true, \"_type\": \"TSV\", \"_url\": \"" + _server.Url("/prod") +
                  "\", \"_devUrl\": \"" + _server.Url("/dev") + "\"}");
    WriteFile(Root() / "resources" / "balance" / "LocationsBalanceConfig.tsv", SHIPPED);
    LocationsBalanceConfig* locations = LocationsBalanceConfig::Instance();
    ASSERT_NE(locations, nullptr);
    EXPECT_TRUE(locations->useDev);
    EXPECT_EQ(Refresh(*locations), true);
    EXPECT_EQ(locations->GetById("A")->OpeningLevel, 5);
}

TEST_F(SheetDownload, SingleRecordTableRefreshes) {
    // The export names TapRadius alone. A refresh changes 7 to 9 and must leave RewardDelta at the
    // shipped 3, not set it back to a new record's value.
    LocalHttpServer server([](const std::string&) { return HttpReply{200, "TapRadius\t9\n", false, false}; });
    WriteTable("GameBalanceConfig", "TapRadius\t7\nRewardDelta\t3\n", "TSV", server.Url("/balance"));
    GameBalanceConfig* game = GameBalanceConfig::Instance();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(Refresh(*game), true);
    EXPECT_EQ(GameBalanceConfig::Main()->TapRadius, 9.0f);
    EXPECT_EQ(GameBalanceConfig::Main()->RewardDelta, 3.0f) << "fields the export does not name are kept";
}

TEST_F(SheetDownload, FailedDownloadsKeepRecordsAndThePreviousCacheFile) {
    // This server would deliver a perfectly good sheet, but its self-signed certificate is not one
    // the downloader has been told to accept.
    LocalHttpServer secure(
        [](const std::string&) {
            return HttpReply{200, EXPORTED, false, false};
        },
        support::TlsIdentity::SelfSigned());
    struct Case {
        const char* What;
        std::string Url;
        std::string Error;
    };
    // The cases fail at different stages: an error status from a running server, a port where
    // nobody listens, and a TLS handshake that is broken off.
    const Case cases[] = {
        {"server error", _server.Url("/error"), "The requested URL returned error: 500"},
        {"unreachable", "http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort()) + "/sheet",
         "failed"},
        {"untrusted certificate", secure.Url("/sheet"), "failed"},
    };
    for (const Case& c : cases) {
        ResetTables();
        _log.Clear();
        LocationsBalanceConfig* locations = Locations(c.Url);
        ASSERT_NE(locations, nullptr);
        // Written after loading, because the path is asked from the table. The text is no sheet,
        // so the comparison below shows that a failed refresh left the file alone.
        WriteFile(locations->FilePath(), "previous cache");
        EXPECT_EQ(Refresh(*locations), false) << c.What;
        EXPECT_EQ(locations->GetById("A")->OpeningLevel, 1) << c.What;
        EXPECT_EQ(locations->Items().size(), 1u) << c.What;
        EXPECT_EQ(ReadFile(locations->FilePath()), "previous cache") << c.What;
        EXPECT_TRUE(_log.Contains("downloaded config: LocationsBalanceConfig")) << c.What;
        EXPECT_TRUE(_log.ContainsFragment(c.Error)) << c.What;
        // One failure gives one error line; the line naming the config is logged besides and does
        // not count as an error.
        EXPECT_EQ(_log.ErrorCount(), 1u) << c.What;
        EXPECT_FALSE(locations->Downloaded());
    }
    // The handshake failed before any request was sent, so the handler was never reached.
    EXPECT_EQ(secure.Requests(), 0);
}

// A reply that is no sheet of the table, or whose records the game would refuse, never replaces the cache.
TEST_F(SheetDownload, ABodyThatIsNoGoodSheetKeepsTheCacheAndTheRecords) {
    struct Case {
        const char* What;
        std::string Body;
        std::string Error;
    };
    // These replies arrive with status 200, so only their content can get them refused. The junk
    // row passes its length of 16 to keep the zero bytes. In the last row 1e38 is still a valid
    // float, so the cell is read, and it is the price worked out from it that becomes infinite.
    const Case cases[] = {
        {"empty", "", "the body is empty"},
        {"a web page", "<!DOCTYPE html>\n<html><body>Sign in</body></html>\n",
         "its first row names no field of LocationBalance"},
        {"junk", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "its first row names no field"},
        {"a header alone", "LocationName\tModificatior\n", "it holds no record with an id"},
        {"a multiplier that overflows", "LocationName\tModificatior\nA\t1e38\n",
         "the Cars price at level 20 on A is infinite"},
    };
    for (const Case& c : cases) {
        ResetTables();
        _log.Clear();
        LocalHttpServer server([&c](const std::string&) { return HttpReply{200, c.Body}; });
        LocationsBalanceConfig* locations = Locations(server.Url("/sheet"));
        ASSERT_NE(locations, nullptr);
        WriteFile(locations->FilePath(), "previous cache");
        EXPECT_EQ(Refresh(*locations), false) << c.What;
        EXPECT_EQ(ReadFile(locations->FilePath()), "previous cache") << c.What;
        // Must stop on a mismatch: the refused body may not add records, and the next line relies
        // on A being there.
        ASSERT_EQ(locations->Items().size(), 1u) << c.What;
        EXPECT_EQ(locations->GetById("A")->Modificatior, 1.0f) << c.What;
        EXPECT_TRUE(_log.ContainsFragment("the body was refused: " + c.Error)) << c.What;
    }
    // LoadedInstance only looks and does not load, so null here shows that no refresh above
    // brought in the game balance as a side effect.
    const GameBalanceConfig* game = GameBalanceConfig::LoadedInstance();
    EXPECT_EQ(game, nullptr) << "a location refresh checks against the game balance only when it is loaded";
}

TEST_F(SheetDownload, AGameBalanceBodyIsCheckedAgainstTheLoadedLocations) {
    LocalHttpServer server([](const std::string& path) {
        // 1e35 is a valid float by itself. It is refused because of the price it gives on Far,
        // whose multiplier is 3000.
        return HttpReply{200, path == "/huge" ? "CarBaseCost\t1e35\n" : "<html></html>\n"};
    });
    for (const char* path : {"/huge", "/page"}) {
        ResetTables();
        WriteTable("LocationsBalanceConfig", "LocationName\tModificatior\nA\t1\nFar\t3000\n");
        WriteTable("GameBalanceConfig", "CarBaseCost\t4\n", "TSV", server.Url(path));
        // The locations must be loaded before the refresh, since the body is checked only against
        // tables already in memory.
        ASSERT_NE(LocationsBalanceConfig::Instance(), nullptr);
        GameBalanceConfig* game = GameBalanceConfig::Instance();
        ASSERT_NE(game, nullptr);
        WriteFile(game->FilePath(), "previous cache");
        EXPECT_EQ(Refresh(*game), false) << path;
        // The new cost was parsed for the check but must not reach the live record.
        EXPECT_EQ(game->Record().CarBaseCost, 4.0f) << path;
        EXPECT_EQ(ReadFile(game->FilePath()), "previous cache") << path;
    }
    // The log is not cleared between the two paths, so both reasons can be looked for here.
    EXPECT_TRUE(_log.ContainsFragment("the Cars price at level 20 on Far is infinite"));
    EXPECT_TRUE(_log.ContainsFragment("no row names a field of GameBalance"));
}

TEST_F(SheetDownload, ATrustedCertificateAuthorityLetsTheRefreshThrough) {
    const support::TlsIdentity identity = support::TlsIdentity::SelfSigned();
    LocalHttpServer secure(
        [](const std::string&) {
            return HttpReply{200, EXPORTED, false, false};
        },
        identity);
    const std::filesystem::path caFile = Root() / "ca.pem";
    // The server's own certificate serves as the authority file, which makes the same kind of
    // server acceptable that the failure test rejects.
    WriteFile(caFile, identity.CertificatePem);
    // Has to be set before the refresh starts. TearDown puts the default settings back.
    engine::Network::Downloader().SetSettings(engine::DownloadSettings{caFile.string(), 5, 20});
    LocationsBalanceConfig* locations = Locations(secure.Url("/sheet"));
    ASSERT_NE(locations, nullptr);
    EXPECT_EQ(Refresh(*locations), true);
    EXPECT_EQ(locations->GetById("A")->OpeningLevel, 5);
}

TEST_F(SheetDownload, NoInternetReportsAndCallsBackFalseOnALaterFrame) {
    // Replaces the answer set in SetUp. The server itself is up and has a good sheet, so only this
    // answer stops the refresh.
    engine::Network::SetReachability(std::make_shared<FixedReachability>(false));
    LocationsBalanceConfig* locations = Locations(_server.Url("/sheet"));
    ASSERT_NE(locations, nullptr);
    WriteFile(locations->FilePath(), "previous cache");
    // Refresh also checks the timing: even with nothing to wait for, the callback comes on a frame
    // and not inside the call.
    EXPECT_EQ(Refresh(*locations), false);
    EXPECT_TRUE(_log.Contains("No internet!"));
    EXPECT_TRUE(_log.Contains("downloaded config: LocationsBalanceConfig"));
    EXPECT_EQ(locations->GetById("A")->OpeningLevel, 1);
    EXPECT_EQ(ReadFile(locations->FilePath()), "previous cache");
    // The reachability check comes before any transfer, so the server sees no request.
    EXPECT_EQ(_server.Requests(), 0);
}

TEST_F(SheetDownload, ADownloadThatCannotStartCallsBackFalse) {
    // Neither address leads to a transfer, and the ftp scheme is refused by the downloader. The
    // caller must still get its false on a later frame, or it would wait forever.
    for (const std::string url : {"", "ftp://127.0.0.1/sheet"}) {
        ResetTables();
        _log.Clear();
        LocationsBalanceConfig* locations = Locations(url);
        ASSERT_NE(locations, nullptr);
        EXPECT_EQ(Refresh(*locations), false) << url;
        EXPECT_EQ(_log.ErrorCount(), 1u) << url;
        EXPECT_TRUE(_log.ContainsFragment("Cannot download")) << url;
        EXPECT_TRUE(_log.Contains("downloaded config: LocationsBalanceConfig")) << url;
    }
}

TEST_F(SheetDownload, LoadCompletesAfterAFailureAsAfterASuccess) {
    for (const std::string path : {"/error", "/sheet"}) {
        ResetTables();
        LocationsBalanceConfig* locations = Locations(_server.Url(path));
        ASSERT_NE(locations, nullptr);
        int completions = 0;
        // This callback takes no result, so a caller that waits for the load goes on in the same
        // way after a failure, with the shipped records.
        locations->Load([&] { ++completions; });
        engine::Network::Downloader().WaitIdle();
        EXPECT_EQ(completions, 0);
        _engine.Frame(1.0f / 60.0f);
        EXPECT_EQ(completions, 1) << path;
    }
}

TEST_F(SheetDownload, WithoutAFrameLoopTheCompletionRunsAtOnceAndStaysCheckable) {
    // Undoes the attachment made in SetUp. With no frame loop to wait for, the completion must not
    // be queued, or nothing would run it.
    Dispatcher::Instance().Detach(_engine);
    LocationsBalanceConfig* locations = Locations(_server.Url("/sheet"));
    ASSERT_NE(locations, nullptr);
    LocationBalance* a = locations->GetById("A");
    std::optional<bool> received;
    int levelSeenByCallback = 0;
    locations->StartDownloading([&](bool isDownloaded) {
        received = isDownloaded;
        levelSeenByCallback = a->OpeningLevel;
    });
    // Needed before reading the results, because the callback and the parse are both over only
    // when the downloader is idle.
    engine::Network::Downloader().WaitIdle();
    EXPECT_EQ(received, true);
    // At callback time A still has the shipped level 1; the level 5 follows when the parse is
    // done. With a frame loop attached, the flag is cleared, but on this path it stays set.
    EXPECT_EQ(levelSeenByCallback, 1) << "the callback runs before the parse";
    EXPECT_EQ(a->OpeningLevel, 5);
    EXPECT_TRUE(locations->Downloaded());

    WriteFile(locations->FilePath(), "LocationName\tOpeningLevel\nA\t6\n");
    // The same steps have no effect after a normal completion; here the flag is still set, so the
    // 6 written above is read.
    locations->CheckDownload();
    EXPECT_EQ(a->OpeningLevel, 6) << "Downloaded stays set, so CheckDownload parses again";
    // Restores what TearDown expects, as it detaches the dispatcher from this engine.
    Dispatcher::Instance().Attach(_engine);
}

}  // namespace
}  // namespace zrv
