/*
 * Loads a balance table from its shipped settings and sheet, and refreshes it from a downloaded
 * copy kept in the data directory. A download passes from StartDownloading through OnDownloaded,
 * which may run on a worker thread, to FinishDownload, which parses the cached file and reports to
 * the callback. _downloaded carries the outcome between those steps, and _resultLock guards the
 * last result. The separator, the extension and so the cache path all follow _type, which
 * LoadStored sets before it parses.
 */
#include "balance/SheetParserContainer.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "balance/Dispatcher.h"
#include "balance/SheetParser.h"
#include "engine/log/Log.h"
#include "engine/net/Network.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/Resources.h"

namespace zrv {
namespace {

constexpr const char* RESOURCE_FOLDER = "balance/";

// Reads an optional key of the settings; fails when it holds the wrong kind of value.
template <typename V>
engine::Result<void> ReadSetting(const nlohmann::json& settings, const char* key, V& value) {
    // An absent key counts as success and leaves `value` as the caller set it, which is how the
    // defaults in LoadStored survive.
    const auto it = settings.find(key);
    if (it == settings.end()) {
        return {};
    }
    try {
        value = it->get<V>();
        return {};
    } catch (const nlohmann::json::exception&) {
        return engine::Fail(std::string("\"") + key + "\" has the wrong kind of value");
    }
}

}  // namespace

SheetParserContainer::SheetParserContainer(std::string name) : _name(std::move(name)) {}

std::filesystem::path SheetParserContainer::FilePath() const {
    return engine::DataDirectory::Path() / (_name + std::string(Extension()));
}

std::string_view SheetParserContainer::Extension() const {
    return _type == Type::CSV ? ".csv" : ".tsv";
}

std::string_view SheetParserContainer::GetSeparator() const {
    return _type == Type::CSV ? "," : "\t";
}

std::string SheetParserContainer::SettingsResource(const std::string& resourcePath) {
    return RESOURCE_FOLDER + resourcePath + ".json";
}

std::string SheetParserContainer::SheetResource(const std::string& resourcePath, Type type) {
    return RESOURCE_FOLDER + resourcePath + (type == Type::CSV ? ".csv" : ".tsv");
}

void SheetParserContainer::LogMissing(const std::string& error, const char* recordName,
                                      const std::string& path, const char* lineEnd) {
    // An empty error means the settings resource does not exist, so only the general line below is
    // logged.
    if (!error.empty()) {
        engine::Log::Error(error);
    }
    engine::Log::Error("Cannot find instance of {} under path: {}{}", recordName, path, lineEnd);
}

std::optional<engine::DownloadResult> SheetParserContainer::LastDownloadResult() const {
    // The result is copied out under the lock, because OnDownloaded may be replacing it on a
    // worker thread.
    std::lock_guard lock(_resultLock);
    return _lastResult;
}

void SheetParserContainer::StartDownloading(std::function<void(bool)> callback) {
    // Stored before the first possible exit, since the failure paths below also report through
    // OnDownloaded.
    _downloadCallback = std::move(callback);
    if (!engine::Network::Reachability()->IsReachable()) {
        engine::Log::Error("No internet!");
        // No result means the network was never reached: the callback still gets false, but
        // LastDownloadResult keeps the previous attempt's outcome.
        OnDownloaded(std::nullopt);
        return;
    }
    const std::string& url = useDev ? _devUrl : _url;
    BodyCheck check = MakeBodyCheck();
    if (_extraBodyCheck) {
        // The table's own check runs first and its refusal ends the chain, so the extra check sees
        // only bodies the table accepts. Both are held by value, so a later SetBodyCheck does not
        // alter a download already started.
        check = [own = std::move(check),
                 extra = _extraBodyCheck](std::string_view body) -> engine::Result<void> {
            if (own) {
                if (engine::Result<void> checked = own(body); !checked) {
                    return checked;
                }
            }
            return extra(body);
        };
    }
    try {
        // The completion captures `this`, so the container must outlive the download.
        engine::Network::Downloader().Start(
            url, FilePath(), [this](const engine::DownloadResult& result) { OnDownloaded(result); },
            std::move(check));
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        OnDownloaded(std::nullopt);
    }
}

void SheetParserContainer::OnDownloaded(const std::optional<engine::DownloadResult>& result) {
    engine::Log::Info("downloaded config: " + _name);
    if (result) {
        std::lock_guard lock(_resultLock);
        _lastResult = *result;
    }
    // Set before the work is handed over, because FinishDownload reads it on the main thread. A
    // missing result counts as a failure.
    _downloaded = result && result->IsSuccess();
    if (result && !result->IsSuccess()) {
        engine::Log::Error(result->Message);
    }
    // With a frame loop attached, parsing waits for the main thread, the one place where records
    // may be written.
    if (Dispatcher::Instance().IsAttached()) {
        Dispatcher::Instance().RunOnMainThread([this] { FinishDownload(); });
        return;
    }
    // No frame loop (a tool): complete here; Downloaded stays set so a later CheckDownload parses again.
    const bool isDownloaded = _downloaded;
    if (_downloadCallback) {
        _downloadCallback(isDownloaded);
    }
    if (isDownloaded) {
        ParseLocalFile();
    }
}

void SheetParserContainer::FinishDownload() {
    // The tables may have changed since the body was checked: a refusal now fails the refresh too.
    if (_downloaded && !ParseLocalFile()) {
        _downloaded = false;
    }
    // A copy: the callback may start the next download, which replaces the remembered one.
    const std::function<void(bool)> callback = _downloadCallback;
    if (callback) {
        callback(_downloaded);
    }
    // Marks the sheet as consumed, so that CheckDownload does not parse it again.
    _downloaded = false;
}

bool SheetParserContainer::ParseLocalFile() {
    const std::filesystem::path path = FilePath();
    std::error_code ec;
    // With the error code overload, a file system error reads as "no file" instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return false;
    }
    const std::optional<std::string> text = engine::AtomicFile::Read(path);
    if (!text) {
        return false;
    }
    engine::Log::Info(*text);
    // The rows are views into `text`, which therefore has to stay alive until ParseSheet returns.
    const std::vector<std::string_view> rows = SheetParser::SplitLines(*text);
    return ParseSheet(rows);
}

void SheetParserContainer::LogRefused(const std::string& why) const {
    engine::Log::Error("{}: the sheet is refused and the table keeps its records: {}", _name, why);
}

void SheetParserContainer::CheckDownload() {
    if (_downloaded) {
        ParseLocalFile();
    }
}

engine::Result<void> SheetParserContainer::LoadStored(const std::string& resourcePath) {
    const std::string settingsPath = SettingsResource(resourcePath);
    const std::optional<std::string> settingsText = engine::Resources::ReadText(settingsPath);
    if (!settingsText) {
        // The empty message tells LogMissing that there is no detail to print.
        return engine::Fail("");
    }
    nlohmann::json settings;
    try {
        settings = nlohmann::json::parse(*settingsText);
    } catch (const nlohmann::json::exception& e) {
        return engine::Fail(settingsPath + ": " + e.what());
    }
    if (!settings.is_object()) {
        return engine::Fail(settingsPath + ": not a JSON object");
    }
    // Settings go into locals first, so a failure further down leaves the container unchanged. The
    // initial values here apply when a key is absent: a file holding only "_url" describes a TSV
    // sheet that downloads from that address.
    bool isDev = false;
    std::string type = "TSV";
    std::string url;
    std::string devUrl;
    engine::Result<void> read = ReadSetting(settings, "useDev", isDev);
    // Each read runs only if the ones before it succeeded, so the error names the first bad key.
    if (read) {
        read = ReadSetting(settings, "_type", type);
    }
    if (read) {
        read = ReadSetting(settings, "_url", url);
    }
    if (read) {
        read = ReadSetting(settings, "_devUrl", devUrl);
    }
    if (!read) {
        return engine::Fail(settingsPath + ": " + read.Error());
    }
    if (type != "TSV" && type != "CSV") {
        return engine::Fail(settingsPath + ": \"_type\" must be \"TSV\" or \"CSV\", not \"" + type + "\"");
    }
    const Type sheetType = type == "CSV" ? Type::CSV : Type::TSV;
    // For the path "VehiclesBalanceConfig" and "_type" "CSV" this is
    // "balance/VehiclesBalanceConfig.csv".
    const std::string sheetPath = SheetResource(resourcePath, sheetType);
    const std::optional<std::string> sheet = engine::Resources::ReadText(sheetPath);
    if (!sheet) {
        return engine::Fail("The sheet " + sheetPath + " is missing");
    }
    // Nothing after this point returns a failure, so the members can be replaced. _type has to be
    // set before the parse, which splits cells by GetSeparator.
    useDev = isDev;
    _type = sheetType;
    _url = std::move(url);
    _devUrl = std::move(devUrl);
    const std::vector<std::string_view> rows = SheetParser::SplitLines(*sheet);
    ParseStoredSheet(rows);
    return {};
}

}  // namespace zrv
