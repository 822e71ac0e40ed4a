#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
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
//   refresh NAME [--dev] [--ca-file PEM] [--timeout S]     download the export into the cache
class SheetsTool {
  public:
    SheetsTool(std::ostream& out, std::ostream& err);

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
    };

    ExitCode Check(const Options& options);
    ExitCode Show(const Options& options);
    ExitCode Parse(const Options& options);
    ExitCode Import(const Options& options);
    ExitCode Refresh(const Options& options);

    // The named table, or none after saying which names exist.
    ISheetTable* FindTable(const std::string& name);
    // The game's container of `table`, or none after saying where it was looked for.
    zrv::SheetParserContainer* LoadContainer(ISheetTable& table);
    // The whole text of a sheet file, or none after saying why.
    std::optional<std::string> ReadSheet(const std::filesystem::path& path);
    // The format a sheet file is read in: --format, else `fallback`.
    std::optional<zrv::SheetParserContainer::Type> FormatOf(const std::string& option,
                                                            zrv::SheetParserContainer::Type fallback);

    std::ostream& _out;
    std::ostream& _err;
    SheetTables _tables;
};

}  // namespace app::sheets
