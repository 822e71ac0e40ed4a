/*
 * Drives a queue of downloads from callbacks instead of a worker thread. Start queues a job and
 * calls Run if nothing is active; Run hands one job to the browser, and the answer comes back
 * through Answer to the closure stored in a PendingFetch. That closure checks the body, writes the
 * target and calls finish, which reports the result and runs the next job. The fields need no lock
 * because everything happens on one thread. Requests are also listed in InFlight, so a destroyed
 * downloader can detach its own.
 */
#include "engine/net/HttpDownloader.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/storage/AtomicFile.h"

// The browser's downloader: the page's fetch, one download at a time, started and finished on the main
// thread (the handler runs there, between frames). The browser checks certificates against its own store,
// so a CA file is not used; the address must allow this page to read it (CORS), as any page's fetch.
namespace engine {
namespace {

// The scheme must be given in lower case, as just the address is folded. The strict size test
// refuses an address that is nothing but a scheme.
bool HasScheme(const std::string& url, std::string_view scheme) {
    if (url.size() <= scheme.size()) {
        return false;
    }
    return std::equal(scheme.begin(), scheme.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Tests for XMLHttpRequest, which Emscripten's fetch is built on; a runtime such as node may lack
// it.
bool HasFetch() {
    return EM_ASM_INT({ return typeof XMLHttpRequest != 'undefined' ? 1 : 0; }) != 0;
}

// One download in flight: what to do when the browser answers, and who asked.
struct PendingFetch {
    const HttpDownloader* Owner = nullptr;
    std::function<void(emscripten_fetch_t*, bool)> OnAnswer;
};

// Covers the requests of all downloaders, which is why each entry names its owner.
std::vector<PendingFetch*>& InFlight() {
    static std::vector<PendingFetch*> pending;
    return pending;
}

// Common end of each request. It frees the PendingFetch, while the fetch is closed last because
// the closure still reads the body from its memory.
void Answer(emscripten_fetch_t* fetch, bool isSuccess) {
    auto* pending = static_cast<PendingFetch*>(fetch->userData);
    // Finds nothing if the owner was destroyed meanwhile, as the destructor has already taken the
    // entry out.
    std::erase(InFlight(), pending);
    // Copied out first: the answer may start the next download.
    const std::function<void(emscripten_fetch_t*, bool)> onAnswer = std::move(pending->OnAnswer);
    delete pending;
    onAnswer(fetch, isSuccess);
    emscripten_fetch_close(fetch);
}

}  // namespace

HttpDownloader::HttpDownloader(DownloadSettings settings) : _settings(std::move(settings)) {}

// Does not cancel requests in flight. It swaps their closures for empty ones, since the originals
// hold a pointer to this downloader; Answer still frees each entry when the browser replies.
HttpDownloader::~HttpDownloader() {
    _isStopping = true;
    _isAborting = true;
    _jobs.clear();
    // Gathered first, because erasing from the list while looping over it would invalidate the
    // iterators.
    std::vector<PendingFetch*> mine;
    for (PendingFetch* pending : InFlight()) {
        if (pending->Owner == this) {
            mine.push_back(pending);
        }
    }
    for (PendingFetch* pending : mine) {
        std::erase(InFlight(), pending);
        pending->OnAnswer = [](emscripten_fetch_t*, bool) {};
        pending->Owner = nullptr;
    }
}

void HttpDownloader::SetSettings(DownloadSettings settings) {
    _settings = std::move(settings);
}

DownloadSettings HttpDownloader::Settings() const {
    return _settings;
}

void HttpDownloader::Start(const std::string& url, const std::filesystem::path& target,
                           CompletionHandler onCompleted, BodyCheck check) {
    if (url.empty()) {
        throw std::invalid_argument("Cannot download: no address given");
    }
    if (!HasScheme(url, "https://") && !HasScheme(url, "http://")) {
        throw std::invalid_argument("Cannot download from '" + url + "': not an http or https address");
    }
    if (target.empty()) {
        throw std::invalid_argument("Cannot download from '" + url + "': no target file given");
    }
    // Keeps the settings of this moment with the job, so a later SetSettings leaves it unchanged.
    _jobs.push_back(Job{url, target, std::move(onCompleted), _settings, std::move(check)});
    // While a download is active the job just waits; finish will call Run for it.
    if (!_isBusy) {
        Run();
    }
}

// The browser cannot block its main thread: this returns at once.
void HttpDownloader::WaitIdle() {}

// Starts the next queued download, if any.
void HttpDownloader::Run() {
    if (_isStopping || _jobs.empty()) {
        _isBusy = false;
        return;
    }
    Job job = std::move(_jobs.front());
    _jobs.pop_front();
    _isBusy = true;
    // The handler runs while _isBusy is still true, so a Start made inside it adds to the queue
    // without launching a second request. Clearing the flag and calling Run afterwards picks that
    // job up.
    const auto finish = [this](const Job& done, const DownloadResult& result) {
        if (!_isAborting && done.OnCompleted) {
            done.OnCompleted(result);
        }
        _isBusy = false;
        Run();
    };
    // Without fetch, the job fails at once and the handler runs before Start returns. finish then
    // calls Run again, so the rest of the queue fails the same way.
    if (!HasFetch()) {
        DownloadResult result;
        result.Error = DownloadError::Unreachable;
        result.Message = "Download of " + job.Url + " failed: this runtime has no fetch";
        finish(job, result);
        return;
    }

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // Seconds become milliseconds, with negative values raised to zero first: 120 gives 120000,
    // and -5 gives 0 instead of a huge unsigned number.
    attributes.timeoutMSecs = static_cast<unsigned long>(std::max(0L, job.Settings.TimeoutSeconds) * 1000L);
    attributes.onsuccess = [](emscripten_fetch_t* fetch) { Answer(fetch, true); };
    attributes.onerror = [](emscripten_fetch_t* fetch) { Answer(fetch, false); };
    auto* pending = new PendingFetch;
    pending->Owner = this;
    // Copied before the job moves into the closure below, as the address is still needed to start
    // the request.
    const std::string url = job.Url;
    pending->OnAnswer = [finish, job = std::move(job)](emscripten_fetch_t* fetch, bool isSuccess) {
        DownloadResult result;
        result.HttpStatus = fetch->status;
        if (!isSuccess) {
            // Status 0 means no HTTP answer came back, so it is told apart from a server that
            // replied with an error.
            result.Error = fetch->status == 0 ? DownloadError::Unreachable : DownloadError::HttpStatus;
            result.Message = "Download of " + job.Url + " failed: " +
                             (fetch->status == 0 ? std::string("no answer (offline, or the server does not "
                                                               "allow this page to read it)")
                                                 : "HTTP status " + std::to_string(fetch->status));
            finish(job, result);
            return;
        }
        result.Bytes = static_cast<uint64_t>(fetch->numBytes);
        // The size is compared after the whole body has been loaded into memory, but before the
        // check runs or the file is written.
        if (result.Bytes > job.Settings.MaxBodyBytes) {
            result.Error = DownloadError::TooLarge;
            result.Message = "Download of " + job.Url + " failed: the body is larger than " +
                             std::to_string(job.Settings.MaxBodyBytes) + " bytes";
            finish(job, result);
            return;
        }
        // A view into the fetch's own memory, valid until Answer closes the fetch; a check that
        // wants to keep the body must copy it.
        const std::string_view body(fetch->data, static_cast<size_t>(fetch->numBytes));
        if (job.Check) {
            if (const Result<void> checked = job.Check(body); !checked) {
                result.Error = DownloadError::Refused;
                result.Message =
                    "Download of " + job.Url + " failed: the body was refused: " + checked.Error();
                finish(job, result);
                return;
            }
        }
        if (const Result<void> written = AtomicFile::Write(job.Target, body); !written) {
            result.Error = DownloadError::File;
            result.Message = "Download of " + job.Url + " failed: " + written.Error();
        }
        finish(job, result);
    };
    attributes.userData = pending;
    // Listed before the request starts, so the entry is already there whenever the answer arrives.
    InFlight().push_back(pending);
    emscripten_fetch(&attributes, url.c_str());
}

}  // namespace engine
