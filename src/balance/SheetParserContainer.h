#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "balance/DownloadableObject.h"
#include "balance/ICustomStringParser.h"
#include "engine/core/Result.h"
#include "engine/net/DownloadResult.h"

namespace zrv {

// A balance table shipped as a sheet plus its settings, refreshable from the sheet's published export.
// The shipped resource under path P is "balance/P.json" (settings: "useDev", "_type" "TSV" or "CSV",
// "_url", "_devUrl") beside "balance/P.tsv" or "balance/P.csv" (the sheet). Records are read and written
// on the main thread only; a download's completion arrives on a worker thread and hands its work to the
// main-thread Dispatcher.
class SheetParserContainer : public DownloadableObject {
  public:
    enum class Type { TSV = 0, CSV = 1 };
    // Whether a downloaded body is a sheet of this table whose records pass the table's check. Holds
    // copies of what it compares with, so a download worker may run it.
    using BodyCheck = std::function<engine::Result<void>(std::string_view body)>;

    explicit SheetParserContainer(std::string name);
    ~SheetParserContainer() override = default;
    SheetParserContainer(const SheetParserContainer&) = delete;
    SheetParserContainer& operator=(const SheetParserContainer&) = delete;

    // Downloads the export (development address when useDev) into FilePath. Without network: "No
    // internet!". The body replaces the cache file only when it passes MakeBodyCheck (and the tool's
    // check, SetBodyCheck); a refused, empty or oversized body leaves the cache and the records as they
    // were. The callback runs on the main thread on a later frame (at once, on the completing thread,
    // when no frame loop is attached to the Dispatcher), with true when the sheet was downloaded and
    // re-parsed into the records in place.
    void StartDownloading(std::function<void(bool)> callback) override;
    virtual const CustomParserList& GetCustomParsers() const = 0;
    // Fills the records from the rows of a sheet, in place, when the table's check passes them; false
    // (with an error line saying why) when it refuses them, and the records stay as they were.
    virtual bool ParseSheet(std::span<const std::string_view> rows) = 0;
    // The check a downloaded body must pass before it replaces the cache: it must be a sheet of this
    // table, and its records must pass the table's check against the other tables as they are now.
    virtual BodyCheck MakeBodyCheck() const = 0;
    // A further check of downloaded bodies (a tool's stricter one); none removes it.
    void SetBodyCheck(BodyCheck check) { _extraBodyCheck = std::move(check); }

    const std::string& Name() const { return _name; }
    // The local copy of the downloaded sheet: data directory / Name + Extension.
    std::filesystem::path FilePath() const;
    std::string_view Extension() const;
    std::string_view GetSeparator() const;
    // Parses the local file into the records when it exists; logs its text first. False when there is
    // no file or the table's check refuses it.
    bool ParseLocalFile();
    // Parses the local file when the last download succeeded and was not consumed yet.
    void CheckDownload();
    [[nodiscard]] bool Downloaded() const { return _downloaded.load(); }

    Type SheetType() const { return _type; }
    const std::string& Url() const { return _url; }
    const std::string& DevUrl() const { return _devUrl; }
    // Downloads from `url` from now on, whatever the stored addresses and useDev say (a tool's --url).
    void SetDownloadUrl(std::string url) {
        _url = std::move(url);
        useDev = false;
    }
    // The outcome of the last download attempt that reached the network; none before.
    std::optional<engine::DownloadResult> LastDownloadResult() const;

    // Reads the stored resource under `resourcePath` (settings and sheet) into this container. Fails when
    // it is missing (with an empty message) or unreadable; the container is then unchanged.
    engine::Result<void> LoadStored(const std::string& resourcePath);
    // The settings file and sheet file of a stored resource.
    static std::string SettingsResource(const std::string& resourcePath);
    static std::string SheetResource(const std::string& resourcePath, Type type);

  protected:
    // A new container of type TM read from its shipped resource (TM::ResourcesFolder()), or none after
    // logging "Cannot find instance of <recordName> under path: <path>" followed by `lineEnd`.
    template <typename TM>
    static std::unique_ptr<TM> LoadShipped(const char* recordName, const char* lineEnd) {
        auto container = std::make_unique<TM>();
        const std::string path(container->ResourcesFolder());
        if (const engine::Result<void> loaded = container->LoadStored(path); !loaded) {
            LogMissing(loaded.Error(), recordName, path, lineEnd);
            return nullptr;
        }
        return container;
    }
    static void LogMissing(const std::string& error, const char* recordName, const std::string& path,
                           const char* lineEnd);

    // Fills the records from the shipped sheet. Multi-record tables leave their index to the first lookup.
    virtual bool ParseStoredSheet(std::span<const std::string_view> rows) { return ParseSheet(rows); }
    // The error line of a sheet the table's check refused.
    void LogRefused(const std::string& why) const;
    // Completion of a download attempt; none when it never reached the network. Any thread.
    void OnDownloaded(const std::optional<engine::DownloadResult>& result);

  private:
    void FinishDownload();

    std::string _name;
    Type _type = Type::TSV;
    std::string _url;
    std::string _devUrl;
    std::atomic<bool> _downloaded{false};
    std::function<void(bool)> _downloadCallback;
    BodyCheck _extraBodyCheck;
    mutable std::mutex _resultLock;
    std::optional<engine::DownloadResult> _lastResult;
};

}  // namespace zrv
