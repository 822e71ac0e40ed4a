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

    explicit SheetParserContainer(std::string name);
    ~SheetParserContainer() override = default;
    SheetParserContainer(const SheetParserContainer&) = delete;
    SheetParserContainer& operator=(const SheetParserContainer&) = delete;

    // Downloads the export (development address when useDev) into FilePath. Without network: "No
    // internet!". The callback runs on the main thread on a later frame (at once, on the completing
    // thread, when no frame loop is attached to the Dispatcher), with true when the sheet was downloaded
    // and re-parsed into the records in place.
    void StartDownloading(std::function<void(bool)> callback) override;
    virtual const CustomParserList& GetCustomParsers() const = 0;
    // Fills the records from the rows of a sheet, in place.
    virtual void ParseSheet(std::span<const std::string_view> rows) = 0;

    const std::string& Name() const { return _name; }
    // The local copy of the downloaded sheet: data directory / Name + Extension.
    std::filesystem::path FilePath() const;
    std::string_view Extension() const;
    std::string_view GetSeparator() const;
    // Parses the local file into the records when it exists; logs its text first.
    void ParseLocalFile();
    // Parses the local file when the last download succeeded and was not consumed yet.
    void CheckDownload();
    bool Downloaded() const { return _downloaded.load(); }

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

    // Reads the stored resource under `resourcePath` (settings and sheet) into this container. False with
    // `error` filled when it is missing (`error` empty) or unreadable; the container is then unchanged.
    bool LoadStored(const std::string& resourcePath, std::string& error);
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
        std::string error;
        if (!container->LoadStored(path, error)) {
            LogMissing(error, recordName, path, lineEnd);
            return nullptr;
        }
        return container;
    }
    static void LogMissing(const std::string& error, const char* recordName, const std::string& path,
                           const char* lineEnd);

    // Fills the records from the shipped sheet. Multi-record tables leave their index to the first lookup.
    virtual void ParseStoredSheet(std::span<const std::string_view> rows) { ParseSheet(rows); }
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
    mutable std::mutex _resultLock;
    std::optional<engine::DownloadResult> _lastResult;
};

}  // namespace zrv
