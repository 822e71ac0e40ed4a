/*
 * Implements the command-line tool for the balance sheets. Run declares the commands, parses the
 * arguments into one Options value, points resources and data at the chosen folders and hands over
 * to the matching command method, whose ExitCode becomes the program's result. Several commands
 * share a path: find the table, load its container, read and split a sheet, let the table parse
 * and check it, then act on the outcome. Tables are reset before and after a command, so that
 * state loaded under other folders isn't reused.
 */
#include "app/sheets/SheetsTool.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include <CLI/CLI.hpp>

#include "app/sheets/GameRun.h"
#include "app/sheets/ProgramLocation.h"
#include "app/sheets/ProgressionReport.h"
#include "app/sheets/RecordPrinter.h"
#include "app/sheets/SvgChart.h"
#include "app/sheets/ToolLogSink.h"
#include "balance/Dispatcher.h"
#include "balance/SheetFieldName.h"
#include "balance/SheetParser.h"
#include "engine/net/Network.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/Resources.h"

namespace app::sheets {
namespace {

using Type = zrv::SheetParserContainer::Type;

// Starts the tool's own messages on _err and the --version line.
constexpr const char* PROGRAM = "zorvane-sheets";
// The build's export addresses of the sheets (CMake cache variables ZRV_SHEETS_URL, ZRV_SHEETS_DEV_URL):
// "{table}" stands for the table's name and "{format}" for tsv or csv. Empty: the addresses stored with
// each table in resources/balance/<table>.json.
#ifndef ZRV_SHEETS_URL
#define ZRV_SHEETS_URL ""
#endif
#ifndef ZRV_SHEETS_DEV_URL
#define ZRV_SHEETS_DEV_URL ""
#endif
// Runs the simulate command plays at a time, unless --jobs says.
constexpr int DEFAULT_JOBS = 4;

int Code(ExitCode code) {
    return static_cast<int>(code);
}

// Gives the separator for a format. Anything other than CSV is treated as tab-separated, and
// FormatName below follows the same rule, so a third format would need both changed.
std::string_view SeparatorOf(Type type) {
    return type == Type::CSV ? "," : "\t";
}

std::string_view FormatName(Type type) {
    return type == Type::CSV ? "CSV" : "TSV";
}

// Maps a download error to the tool's exit code. Refused becomes BadSheet, the code a sheet with
// errors gets elsewhere, and the three errors without a code of their own share DownloadFailed.
// With no default label, a compiler can warn when an enumerator isn't handled.
ExitCode CodeOf(engine::DownloadError error) {
    switch (error) {
        case engine::DownloadError::None:
            return ExitCode::Ok;
        case engine::DownloadError::Unreachable:
            return ExitCode::Unreachable;
        case engine::DownloadError::Tls:
            return ExitCode::Tls;
        case engine::DownloadError::HttpStatus:
            return ExitCode::ServerError;
        case engine::DownloadError::File:
            return ExitCode::FileError;
        case engine::DownloadError::Refused:
            return ExitCode::BadSheet;
        case engine::DownloadError::TooLarge:
        case engine::DownloadError::Aborted:
        case engine::DownloadError::Other:
            break;
    }
    return ExitCode::DownloadFailed;
}

// The rows written with another separator; none when a cell holds the new separator, which would split it.
std::optional<std::string> Rejoin(std::span<const std::string_view> rows, Type from, Type to,
                                  size_t& badLine) {
    // Cells are written without any quoting, which is why a cell holding the new separator must
    // stop the conversion: the cell "1,5" in a tab-separated row would become two cells in a CSV.
    // badLine is 1-based and set only on that failure. When the formats agree the rows are copied
    // unsplit, and either way each row ends in a newline.
    std::string text;
    std::vector<std::string_view> cells;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (from == to) {
            text.append(rows[i]);
        } else {
            zrv::SheetParser::SplitCells(rows[i], SeparatorOf(from), cells);
            for (size_t j = 0; j < cells.size(); ++j) {
                if (cells[j].find(SeparatorOf(to)) != std::string_view::npos) {
                    badLine = i + 1;
                    return std::nullopt;
                }
                text.append(j == 0 ? "" : SeparatorOf(to)).append(cells[j]);
            }
        }
        text.push_back('\n');
    }
    return text;
}

// `pattern` with its "{table}" and "{format}" filled in.
std::string FillPattern(std::string pattern, std::string_view table, Type type) {
    for (const auto& [key, value] : {std::pair<std::string_view, std::string_view>{"{table}", table},
                                     {"{format}", type == Type::CSV ? "csv" : "tsv"}}) {
        // The search resumes after the inserted value, so text just put in isn't searched for the
        // same key again. "{table}.{format}" for GameBalanceConfig as CSV becomes
        // "GameBalanceConfig.csv".
        for (size_t at = pattern.find(key); at != std::string::npos;
             at = pattern.find(key, at + value.size())) {
            pattern.replace(at, key.size(), value);
        }
    }
    return pattern;
}

// An address whose host can never answer (the ".invalid" names the shipped settings use until a studio
// gives its own).
bool IsPlaceholder(std::string_view url) {
    const size_t scheme = url.find("://");
    std::string_view host = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
    // Cut at the first of these characters, so a port, path, query or fragment after the host
    // plays no part in the test; without one, the whole rest is the host.
    host = host.substr(0, host.find_first_of("/:?#"));
    return host.ends_with(".invalid") || host == "invalid";
}

// The first word of the command line that is neither an option nor an option's value, when it names no
// command.
std::optional<std::string> UnknownCommand(const CLI::App& cli, int argc, const char* const* argv) {
    // Starts at 1 to pass over the program name. The two options below may stand before the
    // command and take a separate value, which must not be mistaken for one: in "--resources
    // folder chek" the word folder is skipped and chek is returned.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--resources" || arg == "--data-dir") {
            ++i;
        } else if (!arg.starts_with("-")) {
            // The empty filter asks CLI11 for the declared subcommands, not just those parsed so
            // far. A known command name ends the search, as the parse error then has another
            // cause.
            for (const CLI::App* command : cli.get_subcommands({})) {
                if (command->get_name() == arg) {
                    return std::nullopt;
                }
            }
            return std::string(arg);
        }
    }
    return std::nullopt;
}

}  // namespace

SheetsTool::SheetsTool(std::ostream& out, std::ostream& err) : _out(out), _err(err) {}

int SheetsTool::Run(int argc, const char* const* argv) {
    // One Options value is bound to all the commands, several of which share a field such as File
    // or Table. That works because only one command runs per call.
    Options options;
    CLI::App cli{
        "The balance-sheet tool: checks, prints, imports and refreshes the four balance tables with "
        "the game's own parser.",
        PROGRAM};
    cli.require_subcommand(1);
    cli.set_version_flag("--version", std::string(PROGRAM) + " " + ZRV_VERSION);
    cli.add_option(
        "--resources", options.ResourcesRoot,
        "The resources folder to read and import into (default: the checkout's resources/ when this program "
        "was built in it, else the one beside the program)");
    cli.add_option("--data-dir", options.DataDirectory,
                   "The game's data directory, where refreshed sheets are cached");
    cli.add_flag("-v,--verbose", options.IsVerbose, "Also show the game's info and debug log lines");
    const std::string tableHelp = "The table: " + _tables.Names();

    CLI::App* check =
        cli.add_subcommand("check", "Check the shipped sheets as the game loads them; non-zero on errors");
    check->add_option("tables", options.Tables, "Tables to check (default: all four)");

    CLI::App* show = cli.add_subcommand("show", "Print the records the game holds for a table");
    show->add_option("table", options.Table, tableHelp)->required();
    show->add_flag("--json", options.IsJson,
                   "Print JSON: an array of records, one object for the game balance");

    CLI::App* parse = cli.add_subcommand("parse",
                                         "Parse a sheet file into fresh records of a table and print them; "
                                         "changes nothing");
    parse->add_option("file", options.File, "The sheet file")->required();
    parse->add_option("--table", options.Table, tableHelp)->required();
    parse
        ->add_option("--format", options.Format,
                     "tsv or csv (default: by the file's extension, else the table's own format)")
        ->check(CLI::IsMember({"tsv", "csv"}, CLI::ignore_case));
    parse->add_flag("--json", options.IsJson, "Print the records as JSON");

    CLI::App* import = cli.add_subcommand("import",
                                          "Check a sheet and write it into the shipped resources in the "
                                          "table's format");
    import->add_option("sheet", options.File, "The sheet file (a spreadsheet export)")->required();
    import->add_option("--table", options.Table, tableHelp)->required();
    import
        ->add_option("--format", options.Format,
                     "tsv or csv (default: by the file's extension, else the table's)")
        ->check(CLI::IsMember({"tsv", "csv"}, CLI::ignore_case));
    import->add_flag("--force", options.IsForced, "Write the sheet even when it has errors");

    CLI::App* refresh = cli.add_subcommand("refresh",
                                           "Download a table's published export into the cache file and "
                                           "re-parse it");
    refresh->add_option("table", options.Table, tableHelp)->required();
    refresh->add_option("--url", options.Url,
                        "Download from this address (default: the build's ZRV_SHEETS_URL, else the address "
                        "stored with the table)");
    refresh->add_flag("--dev", options.IsDev, "Use the development export address");
    refresh->add_option("--ca-file", options.CaFile,
                        "Trust the certificates of this PEM file instead of the system's");
    refresh->add_option("--timeout", options.TimeoutSeconds, "Give up after this many seconds")
        ->check(CLI::PositiveNumber);

    CLI::App* simulate = cli.add_subcommand(
        "simulate",
        "Play the game headless with the autoplay (with and without videos) and write a progression report: "
        "an HTML page of curves and the pacing targets");
    simulate->add_option("--hours", options.Hours, "Game hours of every run (fractions allowed)")
        ->required()
        ->check(CLI::Range(0.001, 100.0));
    simulate->add_option("--ads", options.Ads, "Only this ad mode: complete (videos) or unavailable (none)")
        ->check(CLI::IsMember({"complete", "unavailable"}));
    simulate
        ->add_option("--sheets", options.SheetFolders,
                     "A folder of edited sheets (named as in resources/balance) to set against the shipped "
                     "ones; may be given again")
        ->check(CLI::ExistingDirectory);
    simulate->add_flag("--no-reference", options.IsWithoutReference,
                       "Leave out the runs of the shipped sheets (with --sheets)");
    simulate->add_option("--seed", options.Seed, "Seed of every run (default: 1)");
    simulate->add_option("--out", options.Out, "The HTML file to write")->required();
    simulate->add_option("--jobs", options.Jobs, "Games played at a time (default: all runs, at most 4)")
        ->check(CLI::Range(1, 64));
    simulate->add_option("--keep", options.Keep,
                         "Keep every run's report, progression and log in this folder (default: a temporary "
                         "folder, removed)");
    simulate->add_option("--game", options.Game, "The game program (default: zorvane beside this program)");
    simulate->add_flag("--force", options.IsForced, "Run edited sheets even when they have errors");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help and --version through this exception too; exit prints the text and
        // returns 0 for them. Its other codes are folded into Usage, so callers see the tool's own
        // code. A mistyped command is looked for first, to name it in the message instead of
        // giving CLI11's general complaint.
        if (const std::optional<std::string> command = UnknownCommand(cli, argc, argv)) {
            _err << PROGRAM << ": unknown command '" << *command << "'; the commands are check, show, parse, "
                 << "import, refresh (see --help)\n";
            return Code(ExitCode::Usage);
        }
        const int code = cli.exit(e, _out, _err);
        return code == 0 ? 0 : Code(ExitCode::Usage);
    }

    ToolLogSink logSink(_err, options.IsVerbose);
    // The option wins over the default root set on the tool; with neither, the Resources root is
    // left as it is. _resourcesOrigin records the choice in words for the messages of check,
    // import and simulate.
    if (options.ResourcesRoot) {
        engine::Resources::SetRoot(*options.ResourcesRoot);
        _resourcesOrigin = "--resources";
    } else if (_defaultResources) {
        engine::Resources::SetRoot(*_defaultResources);
        _resourcesOrigin = "the checkout's";
    } else {
        _resourcesOrigin = "beside the program";
    }
    if (options.DataDirectory) {
        engine::DataDirectory::Set(*options.DataDirectory);
    }
    // Comes after both folders are set, so that the tables load from them rather than keep what
    // was read earlier in the same process.
    _tables.ResetAll();
    ExitCode code = ExitCode::Ok;
    if (check->parsed()) {
        code = Check(options);
    } else if (show->parsed()) {
        code = Show(options);
    } else if (parse->parsed()) {
        code = Parse(options);
    } else if (import->parsed()) {
        code = Import(options);
    } else if (refresh->parsed()) {
        code = Refresh(options);
    } else if (simulate->parsed()) {
        code = Simulate(options);
    }
    _tables.ResetAll();
    return Code(code);
}

// Prints the message itself, so callers need only return a usage error on null. The pointer
// belongs to _tables.
ISheetTable* SheetsTool::FindTable(const std::string& name) {
    ISheetTable* table = _tables.Find(name);
    if (table == nullptr) {
        _err << PROGRAM << ": unknown table '" << name << "'; the tables are " << _tables.Names() << "\n";
    }
    return table;
}

// Null means the table couldn't be loaded, which is reported here with the path of its settings
// file. Callers choose the exit code: check and show report a bad sheet, import and refresh a file
// error.
zrv::SheetParserContainer* SheetsTool::LoadContainer(ISheetTable& table) {
    zrv::SheetParserContainer* container = table.Container();
    if (container == nullptr) {
        _err << PROGRAM << ": " << table.Name() << " cannot be loaded from "
             << engine::Resources::PathOf(
                    zrv::SheetParserContainer::SettingsResource(std::string(table.Name())))
                    .string()
             << "\n";
    }
    return container;
}

// Tells a missing path, a path that isn't a regular file and a failed read apart in the message;
// each gives nullopt. The error_code overloads keep the file tests from throwing, so an error in
// the first test reads as "no such file".
std::optional<std::string> SheetsTool::ReadSheet(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        _err << PROGRAM << ": " << path.string() << ": no such file\n";
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(path, ec)) {
        _err << PROGRAM << ": " << path.string() << ": not a file\n";
        return std::nullopt;
    }
    std::optional<std::string> text = engine::AtomicFile::Read(path);
    if (!text) {
        _err << PROGRAM << ": " << path.string() << ": cannot be read\n";
    }
    return text;
}

// Gives a value for every input, so callers dereference the result directly: the fallback for an
// empty option, CSV for "csv" in any letter case, and TSV for the rest. The command line has
// already limited the option to these two words.
std::optional<Type> SheetsTool::FormatOf(const std::string& option, Type fallback) {
    if (option.empty()) {
        return fallback;
    }
    if (zrv::SheetFieldName::Equals(option, "csv")) {
        return Type::CSV;
    }
    return Type::TSV;
}

std::optional<Type> SheetsTool::FormatOfName(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    if (zrv::SheetFieldName::Equals(extension, ".csv")) {
        return Type::CSV;
    }
    if (zrv::SheetFieldName::Equals(extension, ".tsv")) {
        return Type::TSV;
    }
    return std::nullopt;
}

// Only prints a hint; the rows are still parsed with the format given. It speaks when no row holds
// the expected separator and at least one holds the other, as when tab-separated rows without a
// comma are read as CSV. Callers run it only when --format is absent, since an explicit choice
// isn't doubted.
void SheetsTool::HintSeparator(const std::filesystem::path& file, std::span<const std::string_view> rows,
                               Type type) {
    const auto holds = [&rows](char c) {
        return std::any_of(rows.begin(), rows.end(),
                           [c](std::string_view row) { return row.find(c) != std::string_view::npos; });
    };
    const char used = type == Type::CSV ? ',' : '\t';
    const char other = type == Type::CSV ? '\t' : ',';
    if (!rows.empty() && !holds(used) && holds(other)) {
        _err << PROGRAM << ": " << file.string() << ": read as " << FormatName(type) << ", but it holds no "
             << (type == Type::CSV ? "comma" : "tab") << " and has "
             << (type == Type::CSV ? "tabs" : "commas") << ": is it " << (type == Type::CSV ? "TSV" : "CSV")
             << "? (--format " << (type == Type::CSV ? "tsv" : "csv") << ")\n";
    }
}

ExitCode SheetsTool::Check(const Options& options) {
    // Names are resolved first, so one unknown name ends the command before any sheet is read.
    // After that a bad table doesn't stop the loop: the rest are still reported and the code stays
    // at BadSheet.
    std::vector<ISheetTable*> tables;
    for (const std::string& name : options.Tables) {
        ISheetTable* table = FindTable(name);
        if (table == nullptr) {
            return ExitCode::Usage;
        }
        tables.push_back(table);
    }
    if (tables.empty()) {
        for (const std::unique_ptr<ISheetTable>& table : _tables.All()) {
            tables.push_back(table.get());
        }
    }
    _out << "Checking the sheets in " << (engine::Resources::Root() / "balance").string() << " ("
         << _resourcesOrigin << " resources)\n";
    ExitCode code = ExitCode::Ok;
    for (ISheetTable* table : tables) {
        zrv::SheetParserContainer* container = LoadContainer(*table);
        if (container == nullptr) {
            code = ExitCode::BadSheet;
            continue;
        }
        const std::string resource =
            zrv::SheetParserContainer::SheetResource(std::string(table->Name()), container->SheetType());
        // A sheet that can't be read becomes empty text, which the checker reports as an empty
        // sheet, so the command still fails. The rows are views into text, so text has to live as
        // long as they do.
        const std::string text = engine::Resources::ReadText(resource).value_or("");
        const std::vector<std::string_view> rows = zrv::SheetParser::SplitLines(text);
        const ISheetTable::Parsed parsed = table->Parse(rows, container->GetSeparator());
        parsed.Report.Print(_out, engine::Resources::PathOf(resource).string());
        if (parsed.Report.HasErrors()) {
            code = ExitCode::BadSheet;
        }
    }
    return code;
}

ExitCode SheetsTool::Show(const Options& options) {
    ISheetTable* table = FindTable(options.Table);
    if (table == nullptr) {
        return ExitCode::Usage;
    }
    // Shows what the container holds, not a fresh parse, so no report is printed and cell errors
    // don't change the exit code.
    if (LoadContainer(*table) == nullptr) {
        return ExitCode::BadSheet;
    }
    const ISheetTable::Json records = table->ContainerRecords();
    if (options.IsJson) {
        RecordPrinter::PrintJson(_out, records);
    } else {
        RecordPrinter::PrintText(_out, records);
    }
    return ExitCode::Ok;
}

ExitCode SheetsTool::Parse(const Options& options) {
    ISheetTable* table = FindTable(options.Table);
    if (table == nullptr) {
        return ExitCode::Usage;
    }
    const std::optional<std::string> text = ReadSheet(options.File);
    if (!text) {
        return ExitCode::FileError;
    }
    // A .tsv or .csv file says its format; else the table's own, which needs its settings (without them a
    // sheet is read as TSV).
    const std::optional<Type> byName = FormatOfName(options.File);
    zrv::SheetParserContainer* container = options.Format.empty() && !byName ? table->Container() : nullptr;
    // The option beats the extension: "boosters.csv" with --format tsv is read as TSV.
    const Type type = *FormatOf(options.Format, byName                 ? *byName
                                                : container != nullptr ? container->SheetType()
                                                                       : Type::TSV);
    const std::vector<std::string_view> rows = zrv::SheetParser::SplitLines(*text);
    if (options.Format.empty()) {
        HintSeparator(options.File, rows, type);
    }
    const ISheetTable::Parsed parsed = table->Parse(rows, SeparatorOf(type));
    // The report goes to _err here, unlike in check and import, so _out carries the records alone
    // and --json output can be piped. Records are printed even when the sheet has errors.
    parsed.Report.Print(_err, options.File.string());
    if (options.IsJson) {
        RecordPrinter::PrintJson(_out, parsed.Records);
    } else {
        RecordPrinter::PrintText(_out, parsed.Records);
    }
    return parsed.Report.HasErrors() ? ExitCode::BadSheet : ExitCode::Ok;
}

ExitCode SheetsTool::Import(const Options& options) {
    ISheetTable* table = FindTable(options.Table);
    if (table == nullptr) {
        return ExitCode::Usage;
    }
    zrv::SheetParserContainer* container = LoadContainer(*table);
    if (container == nullptr) {
        return ExitCode::FileError;
    }
    const Type target = container->SheetType();
    const std::optional<std::string> text = ReadSheet(options.File);
    if (!text) {
        return ExitCode::FileError;
    }
    // Source and target can differ. The option decides the source, then the extension, then the
    // table's own format: for a table kept as TSV, a .csv file is read as CSV and rewritten with
    // tabs.
    const Type source = *FormatOf(options.Format, FormatOfName(options.File).value_or(target));
    const std::vector<std::string_view> rows = zrv::SheetParser::SplitLines(*text);
    if (options.Format.empty()) {
        HintSeparator(options.File, rows, source);
    }
    const ISheetTable::Parsed parsed = table->Parse(rows, SeparatorOf(source));
    parsed.Report.Print(_out, options.File.string());
    // --force passes over errors in the report only; the separator clash below still stops the
    // import, as such a cell would be split in the written file.
    if (parsed.Report.HasErrors() && !options.IsForced) {
        _err << PROGRAM << ": " << table->Name()
             << " is unchanged: fix the errors above (or import with --force)\n";
        return ExitCode::BadSheet;
    }
    size_t badLine = 0;
    const std::optional<std::string> sheet = Rejoin(rows, source, target, badLine);
    if (!sheet) {
        _err << PROGRAM << ": " << options.File.string() << ":" << badLine << ": a cell holds the "
             << FormatName(target) << " separator, so the sheet cannot be written as " << FormatName(target)
             << "; " << table->Name() << " is unchanged\n";
        return ExitCode::BadSheet;
    }
    const std::filesystem::path path = engine::Resources::PathOf(
        zrv::SheetParserContainer::SheetResource(std::string(table->Name()), target));
    if (const engine::Result<void> written = engine::AtomicFile::Write(path, *sheet); !written) {
        _err << PROGRAM << ": " << path.string() << ": " << written.Error() << "\n";
        return ExitCode::FileError;
    }
    // The container was loaded before the write, so it is reset and loaded again; success is
    // announced only once the table loads with the new file in place.
    table->Reset();
    if (LoadContainer(*table) == nullptr) {
        return ExitCode::FileError;
    }
    _out << table->Name() << ": wrote " << path.string() << " (" << FormatName(target) << ", "
         << _resourcesOrigin << " resources)\n";
    return ExitCode::Ok;
}

ExitCode SheetsTool::Refresh(const Options& options) {
    ISheetTable* table = FindTable(options.Table);
    if (table == nullptr) {
        return ExitCode::Usage;
    }
    zrv::SheetParserContainer* container = LoadContainer(*table);
    if (container == nullptr) {
        return ExitCode::FileError;
    }
    // Only switches development mode on: without --dev the container's own useDev value stands,
    // and it picks both the stored address and the build's.
    if (options.IsDev) {
        container->useDev = true;
    }
    const std::string_view pattern = container->useDev ? ZRV_SHEETS_DEV_URL : ZRV_SHEETS_URL;
    std::string url = container->useDev ? container->DevUrl() : container->Url();
    std::string from =
        std::string("the address stored in ") +
        engine::Resources::PathOf(zrv::SheetParserContainer::SettingsResource(container->Name())).string();
    // Order of choice: --url, then the build's pattern when it isn't empty, then the stored
    // address. The variable from follows along, so that the message below can say where a
    // placeholder came from.
    if (!options.Url.empty()) {
        url = options.Url;
        from = "--url";
    } else if (!pattern.empty()) {
        url = FillPattern(std::string(pattern), table->Name(), container->SheetType());
        from = container->useDev ? "the build's ZRV_SHEETS_DEV_URL" : "the build's ZRV_SHEETS_URL";
    }
    if (IsPlaceholder(url)) {
        _err << PROGRAM << ": " << table->Name() << ": " << url << " (" << from
             << ") is a placeholder that never answers; give the sheet's export address with --url URL, or "
                "build with -DZRV_SHEETS_URL=... (see docs/balance.md)\n";
        return ExitCode::Usage;
    }
    container->SetDownloadUrl(url);
    _out << table->Name() << ": downloading " << url << "\n";

    engine::HttpDownloader& downloader = engine::Network::Downloader();
    // The downloader is reached through a shared reference, so its settings are saved here and put
    // back after the download.
    const engine::DownloadSettings previous = downloader.Settings();
    engine::DownloadSettings settings = previous;
    if (!options.CaFile.empty()) {
        settings.CaFile = options.CaFile;
    }
    if (options.TimeoutSeconds > 0) {
        settings.TimeoutSeconds = options.TimeoutSeconds;
        // Connecting shouldn't be allowed longer than the whole download: with a connect limit of
        // 10 seconds and --timeout 5, both become 5. A shorter connect limit stays.
        settings.ConnectTimeoutSeconds = std::min(settings.ConnectTimeoutSeconds, options.TimeoutSeconds);
    }
    downloader.SetSettings(settings);
    // The body must pass the tool's own check before it replaces the cache. The check runs on the
    // download worker while this thread waits; it reads the other tables, so they are loaded first.
    for (const std::unique_ptr<ISheetTable>& other : _tables.All()) {
        other->Container();
    }
    // Filled by the check below through a reference. It must outlive the download, which holds
    // because this function waits for the downloader and clears the check before it reads refused.
    std::optional<ISheetTable::Parsed> refused;
    const std::string separator(container->GetSeparator());
    container->SetBodyCheck([table, &refused, separator](std::string_view body) -> engine::Result<void> {
        const std::vector<std::string_view> rows = zrv::SheetParser::SplitLines(body);
        ISheetTable::Parsed parsed = table->Parse(rows, separator);
        if (!parsed.Report.HasErrors()) {
            return {};
        }
        // Counted before the move, which may empty the report. The report and the records own
        // their text, so they stay valid after body is gone.
        const size_t errors = parsed.Report.ErrorCount();
        refused = std::move(parsed);
        return engine::Fail(std::to_string(errors) + (errors == 1 ? " error" : " errors") + " in the sheet");
    });
    // Three states: empty if the completion never ran, otherwise its answer. Empty and false are
    // both treated as failure further on.
    std::optional<bool> received;
    container->StartDownloading([&received](bool isDownloaded) { received = isDownloaded; });
    // The wait and the dispatcher update must both come before received is read, and before the
    // local variables that the callbacks refer to go out of scope.
    downloader.WaitIdle();
    // Inside a frame loop the completion waits for the main thread: this is it.
    zrv::Dispatcher::Instance().Update();
    downloader.SetSettings(previous);
    container->SetBodyCheck(nullptr);
    if (refused) {
        refused->Report.Print(_out, url);
    }

    const std::optional<engine::DownloadResult> result = container->LastDownloadResult();
    if (!received.value_or(false)) {
        ExitCode code = ExitCode::DownloadFailed;
        std::string why = "the download could not start";
        // A recorded result explains the failure best. Without one the download is taken as not
        // started, and reachability tells a missing network from the general case.
        if (result) {
            code = CodeOf(result->Error);
            why = result->Message;
        } else if (!engine::Network::Reachability()->IsReachable()) {
            code = ExitCode::Unreachable;
            why = "no network";
        }
        _err << PROGRAM << ": " << table->Name() << ": refresh failed: " << why << "; the records and "
             << container->FilePath().string() << " are unchanged\n";
        return code;
    }
    _out << table->Name() << ": downloaded " << result->Bytes << " bytes into "
         << container->FilePath().string() << "\n";
    // Reads the cache file back and checks it again, so the printed report and the exit code
    // describe what is on disk.
    const std::optional<std::string> text = ReadSheet(container->FilePath());
    if (!text) {
        return ExitCode::FileError;
    }
    const std::vector<std::string_view> rows = zrv::SheetParser::SplitLines(*text);
    const ISheetTable::Parsed parsed = table->Parse(rows, container->GetSeparator());
    parsed.Report.Print(_out, container->FilePath().string());
    return parsed.Report.HasErrors() ? ExitCode::BadSheet : ExitCode::Ok;
}

// Fills folder with one sheet per table for the game to read, starting from the shipped file and
// taking the one in edited where there is one. A null edited means the shipped sheets alone, as
// for the reference runs. On false a message has been printed and folder may be partly filled.
bool SheetsTool::PrepareSheets(const std::filesystem::path& folder, const std::filesystem::path* edited,
                               bool isForced) {
    std::filesystem::create_directories(folder);
    bool isAnyEdited = false;
    for (const std::unique_ptr<ISheetTable>& table : _tables.All()) {
        zrv::SheetParserContainer* container = LoadContainer(*table);
        if (container == nullptr) {
            return false;
        }
        const std::string resource =
            zrv::SheetParserContainer::SheetResource(std::string(table->Name()), container->SheetType());
        const std::filesystem::path name = std::filesystem::path(resource).filename();
        std::filesystem::path source = engine::Resources::PathOf(resource);
        if (edited != nullptr) {
            // A sheet in the other format would otherwise be passed over without a word and the
            // shipped one played instead, so it stops the run. For a table kept as CSV, this looks
            // for the table's name with .tsv.
            const std::filesystem::path other =
                *edited /
                (std::string(table->Name()) + (container->SheetType() == Type::CSV ? ".tsv" : ".csv"));
            std::error_code ec;
            if (std::filesystem::is_regular_file(other, ec)) {
                _err << PROGRAM << ": " << other.string() << ": the game reads " << table->Name() << " as "
                     << FormatName(container->SheetType())
                     << "; convert it with 'import --resources' or save it as " << name.string() << "\n";
                return false;
            }
            if (std::filesystem::is_regular_file(*edited / name, ec)) {
                source = *edited / name;
                isAnyEdited = true;
                const std::optional<std::string> text = ReadSheet(source);
                if (!text) {
                    return false;
                }
                const std::vector<std::string_view> rows = zrv::SheetParser::SplitLines(*text);
                const ISheetTable::Parsed parsed = table->Parse(rows, container->GetSeparator());
                parsed.Report.Print(_out, source.string());
                if (parsed.Report.HasErrors() && !isForced) {
                    _err << PROGRAM << ": fix the errors above before the game plays " << source.string()
                         << " (or simulate with --force)\n";
                    return false;
                }
            }
        }
        std::error_code ec;
        // Overwriting is needed when a kept folder is used again and still has the sheets of an
        // earlier run.
        std::filesystem::copy_file(source, folder / name, std::filesystem::copy_options::overwrite_existing,
                                   ec);
        if (ec) {
            _err << PROGRAM << ": " << source.string() << ": cannot be copied: " << ec.message() << "\n";
            return false;
        }
    }
    // Without this, a folder with misnamed sheets would play the shipped ones under the folder's
    // name.
    if (edited != nullptr && !isAnyEdited) {
        _err << PROGRAM << ": " << edited->string() << " holds no balance sheet named as in "
             << (engine::Resources::Root() / "balance").string() << "\n";
        return false;
    }
    return true;
}

ExitCode SheetsTool::Simulate(const Options& options) {
    const std::filesystem::path game = options.Game.empty() ? ProgramDirectory() / "zorvane" : options.Game;
    // Tested before any folder is made, so a missing program leaves nothing behind. access with
    // X_OK asks whether this user may execute the path.
    if (::access(game.c_str(), X_OK) != 0) {
        _err << PROGRAM << ": " << game.string()
             << ": no game program there (build the zorvane target, or give "
             << "--game PATH)\n";
        return ExitCode::FileError;
    }
    if (options.IsWithoutReference && options.SheetFolders.empty()) {
        _err << PROGRAM << ": --no-reference leaves nothing to play without --sheets DIR\n";
        return ExitCode::Usage;
    }

    // The work folder: the runs' data directories, reports and logs, and one folder of sheets per set.
    std::filesystem::path work = options.Keep;
    const bool isTemporary = work.empty();
    if (isTemporary) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvane-simulate-XXXXXX").string();
        // mkdtemp replaces the six X characters in the string itself, so pattern holds the real
        // folder name afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            _err << PROGRAM << ": cannot make a temporary folder: " << std::strerror(errno) << "\n";
            return ExitCode::FileError;
        }
        work = pattern;
    }
    // Removes the temporary folder on every return from here on, early ones included. With --keep
    // the path is empty and nothing is removed; a failed removal is ignored.
    struct Cleanup {
        std::filesystem::path Folder;
        ~Cleanup() {
            std::error_code ec;
            if (!Folder.empty()) {
                std::filesystem::remove_all(Folder, ec);
            }
        }
    } cleanup{isTemporary ? work : std::filesystem::path()};

    ProgressionReport::Settings settings;
    settings.Hours = options.Hours;
    settings.Seed = options.Seed;
    settings.Version = ZRV_VERSION;
    // Runs in step with settings.SheetSets: entry i of both describes the same set, which the loop
    // building the runs relies on. The shipped set, when present, is first.
    std::vector<std::filesystem::path> sheetFolders;
    if (!options.IsWithoutReference) {
        settings.SheetSets.push_back({"shipped", (engine::Resources::Root() / "balance").string() + " (" +
                                                     _resourcesOrigin + " resources)"});
        sheetFolders.push_back(work / "sheets-shipped");
        if (!PrepareSheets(sheetFolders.back(), nullptr, options.IsForced)) {
            return ExitCode::BadSheet;
        }
    }
    for (const std::filesystem::path& folder : options.SheetFolders) {
        // The path is made absolute and normalised so that "." or a trailing slash still gives a
        // name. A normalised path ending in a slash has an empty filename, and then its parent
        // path holds the name: "/a/b/" gives b.
        std::string name = std::filesystem::absolute(folder).lexically_normal().filename().string();
        if (name.empty()) {
            name = std::filesystem::absolute(folder).lexically_normal().parent_path().filename().string();
        }
        const auto isTaken = [&settings](const std::string& n) {
            return std::any_of(settings.SheetSets.begin(), settings.SheetSets.end(),
                               [&n](const ProgressionReport::SheetSet& set) { return set.Name == n; });
        };
        for (int k = 2; isTaken(name); ++k) {
            name = std::filesystem::path(folder).filename().string() + " (" + std::to_string(k) + ")";
        }
        settings.SheetSets.push_back({name, std::filesystem::absolute(folder).string()});
        // Numbered by position rather than named after the folder, so equal folder names don't
        // collide: after the shipped set, the first edited one is sheets-1; without it, sheets-0.
        sheetFolders.push_back(work / ("sheets-" + std::to_string(sheetFolders.size())));
        if (!PrepareSheets(sheetFolders.back(), &folder, options.IsForced)) {
            return ExitCode::BadSheet;
        }
    }

    std::vector<std::string> modes = {"complete", "unavailable"};
    if (!options.Ads.empty()) {
        modes = {options.Ads};
    }
    std::vector<GameRun> runs;
    // One run per pair of ad mode and sheet set: two modes and three sets give six. The index in
    // the folder name keeps runs of one mode apart.
    for (const std::string& ads : modes) {
        for (size_t i = 0; i < settings.SheetSets.size(); ++i) {
            GameRun run;
            run.SheetsName = settings.SheetSets[i].Name;
            run.Label =
                std::string(ads == "complete" ? "with videos" : "without videos") + ", " + run.SheetsName;
            run.Ads = ads;
            run.Sheets = sheetFolders[i];
            run.Hours = options.Hours;
            run.Seed = options.Seed;
            run.Folder = work / ("run-" + ads + "-" + std::to_string(i));
            runs.push_back(std::move(run));
        }
    }
    // Without a count from --jobs, the smaller of the run count and DEFAULT_JOBS is used: two runs
    // play two at a time, six play four at a time.
    const int jobs = options.Jobs > 0 ? options.Jobs : std::min(static_cast<int>(runs.size()), DEFAULT_JOBS);
    _out << "Playing " << runs.size() << (runs.size() == 1 ? " game" : " games") << " of "
         << SvgChart::Duration(options.Hours * 3600.0) << " of game time, " << jobs << " at a time, with "
         << game.string() << (isTemporary ? "" : "; runs kept in " + work.string()) << "\n";
    _out.flush();
    // The callback clears this when a run fails. The report is still written then, and the failure
    // shows in the exit code at the end.
    bool isAllPlayed = true;
    std::string error;
    const bool isStarted = GameRun::PlayAll(
        game, runs, jobs,
        [this, &isAllPlayed](const GameRun& run) {
            if (run.Succeeded()) {
                const nlohmann::json& p = run.Progression;
                _out << "  " << run.Label << ": level " << p.value("level", 0) << ", " << p.value("tracks", 0)
                     << (p.value("tracks", 0) == 1 ? " track" : " tracks") << ", " << p.value("upgrades", 0)
                     << " upgrades (" << SvgChart::Duration(run.WallSeconds) << " of real time)\n";
            } else {
                isAllPlayed = false;
                _err << PROGRAM << ": " << run.Label << ": the game ended with exit code " << run.ExitCode
                     << "; the end of its log:\n"
                     << run.LogTail << "\n";
            }
            _out.flush();
        },
        &error);
    // Separate from a failed run: here PlayAll says that the games couldn't be started, so no
    // report is written.
    if (!isStarted) {
        _err << PROGRAM << ": cannot start the game: " << error << "\n";
        return ExitCode::FileError;
    }
    if (const engine::Result<void> written =
            engine::AtomicFile::Write(options.Out, ProgressionReport::Html(settings, runs));
        !written) {
        _err << PROGRAM << ": " << options.Out.string() << ": " << written.Error() << "\n";
        return ExitCode::FileError;
    }
    _out << "Wrote " << options.Out.string() << "\n";
    return isAllPlayed ? ExitCode::Ok : ExitCode::GameFailed;
}

}  // namespace app::sheets
