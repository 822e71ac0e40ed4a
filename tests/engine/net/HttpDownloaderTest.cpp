/*
 * Drives HttpDownloader against small HTTP and HTTPS servers on the local machine and checks both
 * the reported result and what is left on disk. Most tests go through Fetch, which starts one
 * download to the fixture's target file, waits for its callback and returns the result. A
 * recurring pattern puts "previous" into the target first: a failed download has to leave that
 * text in place and no other file beside it. The remaining tests call Start themselves to check
 * other targets, refused arguments, the order of callbacks and destruction in the middle of a
 * transfer.
 */
#include "engine/net/HttpDownloader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/LocalHttpServer.h"
#include "support/TempDirectory.h"

namespace engine {
namespace {

using support::HttpReply;
using support::LocalHttpServer;

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, closed at the end of the statement, so the text is in the file before
// the next line runs.
void WriteAll(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Names in the folder other than `keep`: a part file left behind would show here.
std::vector<std::string> Others(const std::filesystem::path& folder, const std::string& keep) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() != keep) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

class HttpDownloaderTest : public ::testing::Test {
  protected:
    HttpDownloaderTest() : _downloader(DownloadSettings{"", 5, 20}) {}

    // Starts a download and waits for its one completion.
    DownloadResult Fetch(const std::string& url, HttpDownloader::BodyCheck check = {}) {
        // Shared with the callback, because a wait that times out returns from here while the
        // download may still complete and set the value.
        auto promise = std::make_shared<std::promise<DownloadResult>>();
        std::future<DownloadResult> future = promise->get_future();
        _downloader.Start(
            url, Target(), [promise](const DownloadResult& result) { promise->set_value(result); },
            std::move(check));
        if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "no completion for " << url;
            return {};
        }
        // The future turns ready inside the callback, so the worker may not be finished yet; this
        // waits for it before a test looks at the folder.
        _downloader.WaitIdle();
        return future.get();
    }
    std::filesystem::path Target() const { return _folder.Path() / "sheet.tsv"; }

    // Declared before the downloader and therefore destroyed after it: the folder outlives a
    // transfer that writes into it.
    support::TempDirectory _folder;
    HttpDownloader _downloader;
};

TEST_F(HttpDownloaderTest, SuccessReplacesTheTargetWholly) {
    LocalHttpServer server([](const std::string& path) {
        return HttpReply{200, path == "/sheet" ? "A\tB\nC\tD\n" : "", false, false};
    });
    WriteAll(Target(), "previous");
    const DownloadResult result = Fetch(server.Url("/sheet"));
    EXPECT_TRUE(result.IsSuccess()) << result.Message;
    EXPECT_EQ(result.HttpStatus, 200);
    EXPECT_EQ(result.Bytes, 8u);
    EXPECT_EQ(ReadAll(Target()), "A\tB\nC\tD\n");
    EXPECT_TRUE(Others(_folder.Path(), "sheet.tsv").empty());
}

TEST_F(HttpDownloaderTest, MissingFoldersOfTheTargetAreCreated) {
    LocalHttpServer server([](const std::string&) { return HttpReply{200, "x", false, false}; });
    // Start is called directly here since Fetch writes to Target(), whose folder already exists.
    auto promise = std::make_shared<std::promise<DownloadResult>>();
    const std::filesystem::path target = _folder.Path() / "a" / "b" / "sheet.tsv";
    _downloader.Start(server.Url("/"), target, [promise](const DownloadResult& r) { promise->set_value(r); });
    EXPECT_TRUE(promise->get_future().get().IsSuccess());
    EXPECT_EQ(ReadAll(target), "x");
}

TEST_F(HttpDownloaderTest, FailuresLeaveThePreviousFileAndNoPartFile) {
    LocalHttpServer plain([](const std::string& path) {
        if (path == "/error") {
            return HttpReply{500, "oops", false, false};
        }
        if (path == "/missing") {
            return HttpReply{404, "", false, false};
        }
        // Reached by /cut: the status is 200, so the failure expected below has to come from the
        // transfer itself.
        return HttpReply{200, std::string(4096, 'z'), true, false};
    });
    LocalHttpServer secure(
        [](const std::string&) {
            return HttpReply{200, "secret", false, false};
        },
        support::TlsIdentity::SelfSigned());
    struct Case {
        std::string Url;
        DownloadError Error;
    };
    // The two bad statuses share one error; a broken transfer, a port nobody listens on and an
    // unknown self-signed certificate are told apart from them and from each other.
    const Case cases[] = {
        {plain.Url("/error"), DownloadError::HttpStatus},
        {plain.Url("/missing"), DownloadError::HttpStatus},
        {plain.Url("/cut"), DownloadError::Other},
        {"http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort()) + "/",
         DownloadError::Unreachable},
        {secure.Url("/sheet"), DownloadError::Tls},
    };
    for (const Case& c : cases) {
        WriteAll(Target(), "previous");
        const DownloadResult result = Fetch(c.Url);
        EXPECT_EQ(result.Error, c.Error) << c.Url << ": " << result.Message;
        EXPECT_FALSE(result.IsSuccess());
        EXPECT_NE(result.Message.find(c.Url), std::string::npos) << result.Message;
        EXPECT_EQ(ReadAll(Target()), "previous") << c.Url;
        EXPECT_TRUE(Others(_folder.Path(), "sheet.tsv").empty()) << c.Url;
    }
    // TLS is settled before the HTTP request is sent, so a refused certificate leaves the request
    // count at zero.
    EXPECT_EQ(secure.Requests(), 0) << "the rejected server never saw a request";
}

TEST_F(HttpDownloaderTest, ACaFileMakesTheClientTrustThatServer) {
    const support::TlsIdentity identity = support::TlsIdentity::SelfSigned();
    LocalHttpServer secure(
        [](const std::string&) {
            return HttpReply{200, "trusted", false, false};
        },
        identity);
    const std::filesystem::path caFile = _folder.Path() / "ca.pem";
    // A self-signed certificate is its own issuer, so its PEM text can serve as the CA file.
    WriteAll(caFile, identity.CertificatePem);
    _downloader.SetSettings(DownloadSettings{caFile.string(), 5, 20});
    const DownloadResult result = Fetch(secure.Url("/sheet"));
    EXPECT_TRUE(result.IsSuccess()) << result.Message;
    EXPECT_EQ(ReadAll(Target()), "trusted");

    // Trusting one certificate does not trust another.
    LocalHttpServer other(
        [](const std::string&) {
            return HttpReply{200, "other", false, false};
        },
        support::TlsIdentity::SelfSigned());
    // This server's identity comes from a second SelfSigned() call, so the CA file does not vouch
    // for it, and the text from the first fetch stays in the target.
    EXPECT_EQ(Fetch(other.Url("/sheet")).Error, DownloadError::Tls);
    EXPECT_EQ(ReadAll(Target()), "trusted");
}

// An endless or runaway body must not fill the disk: it is cut off at the cap.
TEST_F(HttpDownloaderTest, ABodyPastTheCapFailsAndKeepsThePreviousFile) {
    constexpr uint64_t CAP = 64 * 1024;
    LocalHttpServer server([](const std::string& path) {
        if (path == "/endless") {
            return HttpReply::Endless(std::string(1000, 'e'));
        }
        // /announced gets 65537 bytes, one past the cap, and /exact gets 65536, which shows that
        // the cap itself is still allowed.
        return HttpReply{200, std::string(path == "/exact" ? CAP : CAP + 1, 'b'), false, false};
    });
    _downloader.SetSettings(DownloadSettings{"", 5, 20, CAP});
    for (const char* path : {"/endless", "/announced"}) {
        WriteAll(Target(), "previous");
        const DownloadResult result = Fetch(server.Url(path));
        EXPECT_EQ(result.Error, DownloadError::TooLarge) << path << ": " << result.Message;
        EXPECT_NE(result.Message.find("larger than 65536 bytes"), std::string::npos) << result.Message;
        EXPECT_LE(result.Bytes, CAP) << path;
        EXPECT_EQ(ReadAll(Target()), "previous") << path;
        EXPECT_TRUE(Others(_folder.Path(), "sheet.tsv").empty()) << path;
    }
    const DownloadResult exact = Fetch(server.Url("/exact"));
    EXPECT_TRUE(exact.IsSuccess()) << exact.Message;
    EXPECT_EQ(ReadAll(Target()).size(), CAP);
}

TEST_F(HttpDownloaderTest, AnHttpsAddressFollowsRedirectsToHttpsOnly) {
    LocalHttpServer plain([](const std::string&) { return HttpReply{200, "plain", false, false}; });
    const support::TlsIdentity identity = support::TlsIdentity::SelfSigned();
    const std::string plainUrl = plain.Url("/sheet");
    // Filled in after the server is up, since the address is only known then. The handler holds it
    // by reference and reads it when a request comes in, so it must be set before the first Fetch.
    std::string secureUrl;
    LocalHttpServer secure(
        [&](const std::string& path) {
            if (path == "/to-plain") {
                return HttpReply::Redirect(plainUrl);
            }
            if (path == "/to-secure") {
                return HttpReply::Redirect(secureUrl);
            }
            return HttpReply{200, "secure", false, false};
        },
        identity);
    secureUrl = secure.Url("/sheet");
    const std::filesystem::path caFile = _folder.Path() / "ca.pem";
    WriteAll(caFile, identity.CertificatePem);
    _downloader.SetSettings(DownloadSettings{caFile.string(), 5, 20});

    WriteAll(Target(), "previous");
    const DownloadResult downgraded = Fetch(secure.Url("/to-plain"));
    EXPECT_FALSE(downgraded.IsSuccess());
    EXPECT_EQ(ReadAll(Target()), "previous");
    EXPECT_EQ(plain.Requests(), 0) << "the plain server was never asked";

    const DownloadResult upheld = Fetch(secure.Url("/to-secure"));
    EXPECT_TRUE(upheld.IsSuccess()) << upheld.Message;
    EXPECT_EQ(ReadAll(Target()), "secure");

    // Starts from http, so a redirect to another http address gives up no protection and is
    // followed.
    LocalHttpServer hop([&](const std::string&) { return HttpReply::Redirect(plainUrl); });
    const DownloadResult plainHop = Fetch(hop.Url("/sheet"));
    EXPECT_TRUE(plainHop.IsSuccess())
        << "a plain address may move to another plain one: " << plainHop.Message;
    EXPECT_EQ(ReadAll(Target()), "plain");
}

TEST_F(HttpDownloaderTest, TheBodyCheckDecidesBeforeTheTargetIsReplaced) {
    LocalHttpServer server([](const std::string& path) {
        // The body is the path without its slash: /junk sends "junk", and / sends an empty body,
        // which the check gets to see as well.
        return HttpReply{200, path.substr(1), false, false};
    });
    const auto check = [](std::string_view body) -> Result<void> {
        if (body != "good") {
            return Fail("not good: '" + std::string(body) + "'");
        }
        return {};
    };
    for (const char* path : {"/junk", "/"}) {
        WriteAll(Target(), "previous");
        const DownloadResult result = Fetch(server.Url(path), check);
        EXPECT_EQ(result.Error, DownloadError::Refused) << path;
        EXPECT_NE(result.Message.find("the body was refused: not good"), std::string::npos) << result.Message;
        EXPECT_EQ(ReadAll(Target()), "previous") << path;
        EXPECT_TRUE(Others(_folder.Path(), "sheet.tsv").empty()) << path;
    }
    EXPECT_TRUE(Fetch(server.Url("/good"), check).IsSuccess());
    EXPECT_EQ(ReadAll(Target()), "good");
}

TEST_F(HttpDownloaderTest, TheNewFileKeepsTheModeOfTheOneItReplaces) {
    LocalHttpServer server([](const std::string&) { return HttpReply{200, "x", false, false}; });
    const auto modeOf = [](const std::filesystem::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & 07777;
    };
    WriteAll(Target(), "previous");
    // 0640 is neither the usual 0644 nor a temporary file's 0600, so finding it afterwards means
    // it was taken over from the old file.
    ASSERT_EQ(::chmod(Target().c_str(), 0640), 0);
    ASSERT_TRUE(Fetch(server.Url("/")).IsSuccess());
    EXPECT_EQ(modeOf(Target()), 0640u);

    std::filesystem::remove(Target());
    // The umask belongs to the whole process, so it also holds on the download's worker thread.
    // Pinning it to 022 makes the usual mode 0666 & ~022 = 0644 wherever the test runs; the former
    // value is put back before the check.
    const mode_t umask = ::umask(022);
    ASSERT_TRUE(Fetch(server.Url("/")).IsSuccess());
    ::umask(umask);
    EXPECT_EQ(modeOf(Target()), 0644u) << "a new file gets the usual mode, not a temporary file's 0600";
}

TEST_F(HttpDownloaderTest, OnlyHttpAddressesAreAccepted) {
    bool isCalled = false;
    // No address at all, foreign schemes, a missing scheme and an https address without a host.
    for (const std::string url : {"", "ftp://127.0.0.1/sheet", "file:///etc/hostname", "127.0.0.1/sheet",
                                  "https:/", "gopher://127.0.0.1/"}) {
        EXPECT_THROW(_downloader.Start(url, Target(), [&](const DownloadResult&) { isCalled = true; }),
                     std::invalid_argument)
            << url;
    }
    EXPECT_THROW(_downloader.Start("http://127.0.0.1/", "", [&](const DownloadResult&) { isCalled = true; }),
                 std::invalid_argument);
    // A refused Start must not leave a job behind; waiting first gives a stray callback the time
    // to show up.
    _downloader.WaitIdle();
    EXPECT_FALSE(isCalled);
}

TEST_F(HttpDownloaderTest, DownloadsRunInTurnOnAWorkerThread) {
    LocalHttpServer server([](const std::string& path) { return HttpReply{200, path, false, false}; });
    // The callbacks run on another thread and the vectors belong to this one, so they are filled
    // under a lock.
    std::mutex lock;
    std::vector<std::string> order;
    std::vector<std::thread::id> threads;
    for (const char* path : {"/1", "/2", "/3"}) {
        // path + 1 skips the slash, so /2 is saved as 2.tsv. The callback copies path, as the loop
        // variable may be gone by the time it runs.
        _downloader.Start(server.Url(path), _folder.Path() / (std::string(path + 1) + ".tsv"),
                          [&, path](const DownloadResult& result) {
                              std::lock_guard guard(lock);
                              EXPECT_TRUE(result.IsSuccess()) << result.Message;
                              order.push_back(path);
                              threads.push_back(std::this_thread::get_id());
                          });
    }
    // After this no callback is running, which is what allows the vectors to be read without the
    // lock.
    _downloader.WaitIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"/1", "/2", "/3"}));
    for (std::thread::id id : threads) {
        EXPECT_NE(id, std::this_thread::get_id());
    }
    EXPECT_EQ(ReadAll(_folder.Path() / "2.tsv"), "/2");
}

TEST(HttpDownloaderShutdown, DestroyingAbortsAHangingTransferWithoutCallingBack) {
    support::TempDirectory folder;
    LocalHttpServer silent([](const std::string&) { return HttpReply{200, "", false, true}; });
    std::atomic<bool> isCalled{false};
    {
        HttpDownloader downloader(DownloadSettings{"", 5, 600});
        downloader.Start(silent.Url("/sheet"), folder.Path() / "sheet.tsv",
                         [&](const DownloadResult&) { isCalled = true; });
        // Waits until the server has the request, so that the destructor meets a transfer in
        // progress and not one still waiting to start.
        while (silent.Requests() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    EXPECT_FALSE(isCalled);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << "no part file is left behind";
}

}  // namespace
}  // namespace engine
