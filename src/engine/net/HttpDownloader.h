#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/Result.h"
#include "engine/net/DownloadResult.h"

namespace engine {

// How the downloader connects. Read when a download starts.
struct DownloadSettings {
    // A PEM file of trusted certificates used instead of the system store (tests trust their own server
    // this way). Empty: the system store.
    std::string CaFile;
    long ConnectTimeoutSeconds = 15;
    long TimeoutSeconds = 120;
    // A longer body is cut off and fails the download (an endless or runaway reply must not fill the
    // disk). A balance sheet is a few kilobytes.
    uint64_t MaxBodyBytes = 8 * 1024 * 1024;
};

// Downloads over HTTP(S) into files, one at a time, on a worker thread of its own (libcurl). TLS
// certificates are validated the standard way (chain and host name); revocation is not checked. An https
// address follows redirects to https addresses only. The target file is replaced only by a complete
// download that its check accepts: the body goes to a temporary file beside it that is renamed over the
// target on success and removed on failure, so a reader never sees half a file. The new file keeps the
// mode of the one it replaces (a new one gets the usual mode under the umask).
class HttpDownloader {
  public:
    // Called once per download, on the worker thread, when the attempt has ended. Keep it short; it may
    // start another download.
    using CompletionHandler = std::function<void(const DownloadResult&)>;
    // Whether a whole body may replace the target; runs on the worker thread before the rename.
    using BodyCheck = std::function<Result<void>(std::string_view body)>;

    explicit HttpDownloader(DownloadSettings settings = {});
    // Aborts the transfer in progress and drops the queued ones without calling their handlers.
    ~HttpDownloader();
    HttpDownloader(const HttpDownloader&) = delete;
    HttpDownloader& operator=(const HttpDownloader&) = delete;

    void SetSettings(DownloadSettings settings);
    DownloadSettings Settings() const;

    // Queues a download of `url` into `target` and returns at once. Throws std::invalid_argument when the
    // address is not an http or https address, and std::system_error when the worker cannot start; the
    // handler is then never called. A body that `check` refuses fails with DownloadError::Refused.
    void Start(const std::string& url, const std::filesystem::path& target, CompletionHandler onCompleted,
               BodyCheck check = {});

    // Blocks until nothing is queued or running and the last handler has returned (tools, tests).
    void WaitIdle();

  private:
    struct Job {
        std::string Url;
        std::filesystem::path Target;
        CompletionHandler OnCompleted;
        DownloadSettings Settings;
        BodyCheck Check;
    };

    void Run();
    DownloadResult Transfer(const Job& job);

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Job> _jobs;
    DownloadSettings _settings;
    bool _isBusy = false;
    bool _isStopping = false;
    // Read by the transfer's progress callback to abort it.
    std::atomic<bool> _isAborting{false};
    std::thread _worker;
};

}  // namespace engine
