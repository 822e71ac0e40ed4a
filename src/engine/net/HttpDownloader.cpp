/*
 * Runs queued downloads one after another on a single worker thread through libcurl. Start checks
 * its arguments, launches the worker on first use and queues a job; Run takes jobs off the queue,
 * and Transfer streams the body into a PartFile that is renamed over the target at the end. The
 * queue, settings and busy and stopping flags are guarded by _mutex, and _changed signals their
 * changes in both directions. The lock is released during a transfer and its handler, so abort is
 * a separate atomic flag that libcurl's progress callback can read.
 */
#include "engine/net/HttpDownloader.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace engine {
namespace {

// Shared by all downloaders, so that curl_global_init runs once however many are constructed, even
// from several threads.
std::once_flag g_curlInit;

bool HasScheme(const std::string& url, std::string_view scheme) {
    if (url.size() <= scheme.size()) {
        return false;
    }
    return std::equal(scheme.begin(), scheme.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

DownloadError Classify(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return DownloadError::None;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        // Covers the limit on the whole transfer as well as the one on connecting, so a server
        // that answers too slowly also counts as unreachable.
        case CURLE_OPERATION_TIMEDOUT:
            return DownloadError::Unreachable;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return DownloadError::Tls;
        case CURLE_HTTP_RETURNED_ERROR:
            return DownloadError::HttpStatus;
        // WriteBody returning fewer bytes than it was given ends up here. Transfer handles the
        // size limit before calling Classify, which leaves failed file writes.
        case CURLE_WRITE_ERROR:
            return DownloadError::File;
        case CURLE_ABORTED_BY_CALLBACK:
            return DownloadError::Aborted;
        default:
            return DownloadError::Other;
    }
}

// The temporary file a body is written to before it replaces the target. Made with the usual creation
// mode (under the umask), not mkstemp's 0600, so a new cache file is as readable as any other file.
class PartFile {
  public:
    // Tries up to 16 names. For target "a.json", process 42 and counter 0 the name is
    // "a.json.part.42.0". The process id separates running processes and the atomic counter
    // separates files within one. On failure Handle() is null and Error() holds the reason.
    explicit PartFile(const std::filesystem::path& target) {
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 16 && _file == nullptr; ++attempt) {
            _path = target.string() + ".part." + std::to_string(::getpid()) + "." + std::to_string(counter++);
            // O_EXCL makes creation fail if the name exists, so a file left by another process is
            // not overwritten. The file sits beside the target because rename cannot cross file
            // systems.
            const int fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) {
                // A taken name is worth another try with the next counter value; other errors,
                // such as a missing directory, would just repeat.
                if (errno == EEXIST) {
                    continue;
                }
                break;
            }
            _file = ::fdopen(fd, "wb");
            if (_file == nullptr) {
                ::close(fd);
                ::unlink(_path.c_str());
                break;
            }
        }
        if (_file == nullptr) {
            _error = std::strerror(errno);
        }
    }
    // Removes a file that was not committed. CommitTo clears _file, so after it this does nothing,
    // and Transfer can return early at any failure without cleaning up.
    ~PartFile() {
        if (_file != nullptr) {
            std::fclose(_file);
            ::unlink(_path.c_str());
        }
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    std::FILE* Handle() const { return _file; }
    const std::string& Error() const { return _error; }

    // Flushes the body to the disk, gives it the mode of the file it replaces and renames it over
    // `target`.
    bool CommitTo(const std::filesystem::path& target) {
        // The mode is copied before the rename, so the target does not appear with different
        // permissions in between. If there is no previous file, the creation mode stays.
        struct stat previous {};
        if (::stat(target.c_str(), &previous) == 0) {
            ::fchmod(::fileno(_file), previous.st_mode & 07777);
        }
        // The data must reach the disk before the rename; otherwise a crash could leave the new
        // name pointing at incomplete contents. fflush empties the stdio buffer first, since fsync
        // sees just what the kernel has.
        const bool isWritten = std::fflush(_file) == 0 && ::fsync(::fileno(_file)) == 0;
        const int closeResult = std::fclose(_file);
        // Cleared even when closing failed, because the stream may not be closed a second time by
        // the destructor.
        _file = nullptr;
        if (!isWritten || closeResult != 0 || std::rename(_path.c_str(), target.c_str()) != 0) {
            _error = std::strerror(errno);
            ::unlink(_path.c_str());
            return false;
        }
        // Syncing the directory makes the rename itself last through a crash. The new file is
        // already in place by now, so a failure here does not fail the commit. A bare file name
        // has no parent path, hence ".".
        const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
        const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
        return true;
    }

  private:
    std::string _path;
    std::FILE* _file = nullptr;
    std::string _error;
};

// Shared by the two libcurl callbacks during one transfer. Transfer fills it by position, so the
// order of the fields matters.
struct TransferState {
    std::FILE* File = nullptr;
    uint64_t Bytes = 0;
    uint64_t MaxBytes = 0;
    bool IsTooLarge = false;
    // The body as well, when a check is to read it (never more than MaxBytes).
    std::string* Body = nullptr;
    const std::atomic<bool>* IsAborting = nullptr;
};

// Called by libcurl for each piece of the body. A return value other than the length offered makes
// libcurl stop with CURLE_WRITE_ERROR.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    const size_t length = size * count;
    // Compares with the room left, which cannot wrap because Bytes never exceeds MaxBytes. With a
    // limit of 8388608 and 8380000 bytes stored, 8608 remain, so a piece of 16384 is refused
    // whole.
    if (length > state->MaxBytes - state->Bytes) {
        state->IsTooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    const size_t written = std::fwrite(data, 1, length, state->File);
    if (state->Body != nullptr) {
        state->Body->append(data, written);
    }
    state->Bytes += written;
    return written;
}

// A nonzero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, which is how the
// destructor cuts a running download short.
int CheckAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* state = static_cast<TransferState*>(user);
    return state->IsAborting->load() ? 1 : 0;
}

}  // namespace

HttpDownloader::HttpDownloader(DownloadSettings settings) : _settings(std::move(settings)) {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Sets _isStopping under the lock, so the worker cannot miss it between testing its condition and
// going to sleep. The join waits for a handler that is already running, so the downloader must not
// be destroyed from its own handler.
HttpDownloader::~HttpDownloader() {
    {
        std::lock_guard lock(_mutex);
        _isStopping = true;
        _jobs.clear();
    }
    _isAborting = true;
    _changed.notify_all();
    if (_worker.joinable()) {
        _worker.join();
    }
}

void HttpDownloader::SetSettings(DownloadSettings settings) {
    std::lock_guard lock(_mutex);
    _settings = std::move(settings);
}

DownloadSettings HttpDownloader::Settings() const {
    std::lock_guard lock(_mutex);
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
    // The new worker blocks on this lock until the job is queued. If the thread cannot start, the
    // exception leaves before anything is added.
    std::lock_guard lock(_mutex);
    if (!_worker.joinable()) {
        _worker = std::thread([this] { Run(); });
    }
    // The job takes a copy of the settings, so a later SetSettings affects later calls to Start
    // and not jobs already queued.
    _jobs.push_back(Job{url, target, std::move(onCompleted), _settings, std::move(check)});
    _changed.notify_all();
}

// Must not be called from a handler: _isBusy stays true until the handler returns, so the wait
// would not end.
void HttpDownloader::WaitIdle() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return (_jobs.empty() && !_isBusy) || _isStopping; });
}

void HttpDownloader::Run() {
    std::unique_lock lock(_mutex);
    while (true) {
        _changed.wait(lock, [this] { return !_jobs.empty() || _isStopping; });
        if (_isStopping) {
            return;
        }
        Job job = std::move(_jobs.front());
        _jobs.pop_front();
        // Set under the same lock as the pop, so WaitIdle cannot see an empty queue while this job
        // still has to run.
        _isBusy = true;
        // Released so that Start can queue more work during the transfer, and so that the handler
        // can call Start without deadlocking on _mutex.
        lock.unlock();
        const DownloadResult result = Transfer(job);
        if (!_isAborting && job.OnCompleted) {
            job.OnCompleted(result);
        }
        lock.lock();
        _isBusy = false;
        _changed.notify_all();
    }
}

DownloadResult HttpDownloader::Transfer(const Job& job) {
    DownloadResult result;
    const auto fail = [&](DownloadError error, const std::string& why) {
        result.Error = error;
        result.Message = "Download of " + job.Url + " failed: " + why;
        return result;
    };

    // The error code is ignored here: if the directory could not be made, creating the part file
    // fails next and reports the reason.
    std::error_code ec;
    if (job.Target.has_parent_path()) {
        std::filesystem::create_directories(job.Target.parent_path(), ec);
    }
    PartFile part(job.Target);
    if (part.Handle() == nullptr) {
        return fail(DownloadError::File,
                    "cannot create a file beside " + job.Target.string() + ": " + part.Error());
    }

    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        return fail(DownloadError::Other, "cannot create a transfer");
    }
    std::string body;
    // The body is also kept in memory if a check has to read it; otherwise it goes straight to the
    // file.
    TransferState state{part.Handle(), 0, job.Settings.MaxBodyBytes, false, job.Check ? &body : nullptr,
                        &_isAborting};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, job.Url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A secure address never lets a redirect downgrade it to plain http.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR,
                     HasScheme(job.Url, "https://") ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 8L);
    // Turns HTTP statuses of 400 and above into a failed transfer, so an error page does not
    // replace the target.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for timeouts, which do not suit a transfer on a worker
    // thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job.Settings.CaFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, job.Settings.CaFile.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, job.Settings.ConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, job.Settings.TimeoutSeconds);
    // A body announced as too large is refused before it starts.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.Settings.MaxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CheckAbort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    // libcurl leaves the progress callback uncalled by default; without this line CheckAbort would
    // not run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(curl);
    // The status has to be read before cleanup frees the handle. It is filled in for failed
    // transfers too.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.HttpStatus);
    curl_easy_cleanup(curl);
    result.Bytes = state.Bytes;

    // Tested before the general code, because a body cut off by WriteBody arrives as
    // CURLE_WRITE_ERROR and would be reported as a file error.
    if (state.IsTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        return fail(DownloadError::TooLarge,
                    "the body is larger than " + std::to_string(job.Settings.MaxBodyBytes) + " bytes");
    }
    if (code != CURLE_OK) {
        // The buffer starts zeroed, so an empty one means libcurl gave no detail and its general
        // text is used.
        return fail(Classify(code), errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code));
    }
    if (job.Check) {
        if (const Result<void> checked = job.Check(body); !checked) {
            return fail(DownloadError::Refused, "the body was refused: " + checked.Error());
        }
    }
    if (!part.CommitTo(job.Target)) {
        return fail(DownloadError::File, "cannot replace " + job.Target.string() + ": " + part.Error());
    }
    return result;
}

}  // namespace engine
