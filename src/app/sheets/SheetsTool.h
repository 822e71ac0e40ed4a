#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/sheets/ExitCode.h"
#include "app/sheets/SheetTables.h"

namespace app::sheets {

// zorvane-sheets: checks, prints, imports and refreshes the balance tables with the game's own parser
// and containers. Results go to `out`, messages and the game's error lines to `err`. Main thread only.
//
//   check [NAME...]                       the shipped sheets (all four by default) as the game loads them
//   show NAME [--json]                    the records the game holds
//   parse FILE --table NAME [--format tsv|csv] [--json]   fresh records from a sheet file; changes nothing
//   import SHEET --table NAME [--format tsv|csv] [--force]   a sheet into the shipped resources
//   refresh NAME [--url URL] [--dev] [--ca-file PEM] [--timeout S]   download the export into the cache
//   simulate --hours H [--ads complete|unavailable] [--sheets DIR]... --out FILE   a progression report
class SheetsTool {
  public:
    SheetsTool(std::ostream& out, std::ostream& err);

    // The resources folder used when --resources is not given: the checkout's, for a program run from its
    // build folder. Unset, the resources beside the program are used.
    void SetDefaultResources(std::filesystem::path root) { _defaultResources = std::move(root); }

    // Runs one command line (argv[0] is the program); returns the process exit code.
    int Run(int argc, const char* const* argv);

  private:
    struct Options {
        std::optional<std::filesystem::path> ResourcesRoot;
        std::optional<std::filesystem::path> DataDirectory;
        bool IsVerbose = false;
        std::vector<std::string> Tables;
        std::string Table;
        std::filesystem::path File;
        std::string Format;
        bool IsJson = false;
        bool IsForced = false;
        bool IsDev = false;
        std::string CaFile;
        long TimeoutSeconds = 0;
        std::string Url;
        // simulate
        double Hours = 0.0;
        std::string Ads;
        std::vector<std::filesystem::path> SheetFolders;
        bool IsWithoutReference = false;
        uint64_t Seed = 1;
        std::filesystem::path Out;
        int Jobs = 0;
        std::filesystem::path Keep;
        std::filesystem::path Game;
    };

    ExitCode Check(const Options& options);
    ExitCode Show(const Options& options);
    ExitCode Parse(const Options& options);
    ExitCode Import(const Options& options);
    ExitCode Refresh(const Options& options);
    ExitCode Simulate(const Options& options);
    // Fills `folder` with the four sheets of the resources, then the designer's sheets found in `edited`
    // (each checked first); false after saying why.
    bool PrepareSheets(const std::filesystem::path& folder, const std::filesystem::path* edited,
                       bool isForced);

    // The named table, or none after saying which names exist.
    ISheetTable* FindTable(const std::string& name);
    // The game's container of `table`, or none after saying where it was looked for.
    zrv::SheetParserContainer* LoadContainer(ISheetTable& table);
    // The whole text of a sheet file, or none after saying why.
    std::optional<std::string> ReadSheet(const std::filesystem::path& path);
    // The format a sheet file is read in: --format, else `fallback`.
    std::optional<zrv::SheetParserContainer::Type> FormatOf(const std::string& option,
                                                            zrv::SheetParserContainer::Type fallback);
    // The format a file's extension names (.tsv, .csv); none for other names.
    static std::optional<zrv::SheetParserContainer::Type> FormatOfName(const std::filesystem::path& file);
    // Says so when the rows look written with the other separator than the one they are read with.
    void HintSeparator(const std::filesystem::path& file, std::span<const std::string_view> rows,
                       zrv::SheetParserContainer::Type type);

    std::ostream& _out;
    std::ostream& _err;
    SheetTables _tables;
    std::optional<std::filesystem::path> _defaultResources;
    // Where the resources of this run come from, for messages: "the checkout's", ...
    std::string _resourcesOrigin;
};

}  // namespace app::sheets
