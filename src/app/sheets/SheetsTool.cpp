#include "app/sheets/SheetsTool.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include <CLI/CLI.hpp>

#include "app/sheets/RecordPrinter.h"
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

constexpr const char* PROGRAM = "zorvane-sheets";

int Code(ExitCode code) {
    return static_cast<int>(code);
}

std::string_view SeparatorOf(Type type) {
    return type == Type::CSV ? "," : "\t";
}

std::string_view FormatName(Type type) {
    return type == Type::CSV ? "CSV" : "TSV";
}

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

// The first word of the command line that is neither an option nor an option's value, when it names no
// command.
std::optional<std::string> UnknownCommand(const CLI::App& cli, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--resources" || arg == "--data-dir") {
            ++i;
        } else if (!arg.starts_with("-")) {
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
    Options options;
    CLI::App cli{
        "The balance-sheet tool: checks, prints, imports and refreshes the four balance tables with "
        "the game's own parser.",
        PROGRAM};
    cli.require_subcommand(1);
    cli.add_option(
        "--resources", options.ResourcesRoot,
        "The shipped resources folder to read and import into (default: the one beside the program)");
    cli.add_option("--data-dir", options.DataDirectory,
                   "The game's data directory, where refreshed sheets are cached");
    cli.add_flag("-v,--verbose", options.IsVerbose, "Also show the game's info log lines");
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
    parse->add_option("--format", options.Format, "tsv or csv (default: the table's own format)")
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
    refresh->add_flag("--dev", options.IsDev, "Use the development export address");
    refresh->add_option("--ca-file", options.CaFile,
                        "Trust the certificates of this PEM file instead of the system's");
    refresh->add_option("--timeout", options.TimeoutSeconds, "Give up after this many seconds")
        ->check(CLI::PositiveNumber);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (const std::optional<std::string> command = UnknownCommand(cli, argc, argv)) {
            _err << PROGRAM << ": unknown command '" << *command << "'; the commands are check, show, parse, "
                 << "import, refresh (see --help)\n";
            return Code(ExitCode::Usage);
        }
        const int code = cli.exit(e, _out, _err);
        return code == 0 ? 0 : Code(ExitCode::Usage);
    }

    ToolLogSink logSink(_err, options.IsVerbose);
    if (options.ResourcesRoot) {
        engine::Resources::SetRoot(*options.ResourcesRoot);
    }
    if (options.DataDirectory) {
        engine::DataDirectory::Set(*options.DataDirectory);
    }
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
    }
    _tables.ResetAll();
    return Code(code);
}

ISheetTable* SheetsTool::FindTable(const std::string& name) {
    ISheetTable* table = _tables.Find(name);
    if (table == nullptr) {
        _err << PROGRAM << ": unknown table '" << name << "'; the tables are " << _tables.Names() << "\n";
    }
    return table;
}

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

std::optional<Type> SheetsTool::FormatOf(const std::string& option, Type fallback) {
    if (option.empty()) {
        return fallback;
    }
    if (zrv::SheetFieldName::Equals(option, "csv")) {
        return Type::CSV;
    }
    return Type::TSV;
}

ExitCode SheetsTool::Check(const Options& options) {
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
    ExitCode code = ExitCode::Ok;
    for (ISheetTable* table : tables) {
        zrv::SheetParserContainer* container = LoadContainer(*table);
        if (container == nullptr) {
            code = ExitCode::BadSheet;
            continue;
        }
        const std::string resource =
            zrv::SheetParserContainer::SheetResource(std::string(table->Name()), container->SheetType());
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
    // The table's own format needs its settings; without them a sheet is read as TSV.
    zrv::SheetParserContainer* container = options.Format.empty() ? table->Container() : nullptr;
    const Type type = *FormatOf(options.Format, container != nullptr ? container->SheetType() : Type::TSV);
    const std::vector<std::string_view> rows = zrv::SheetParser::SplitLines(*text);
    const ISheetTable::Parsed parsed = table->Parse(rows, SeparatorOf(type));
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
    const std::string extension = options.File.extension().string();
    const Type byName = zrv::SheetFieldName::Equals(extension, ".csv")   ? Type::CSV
                        : zrv::SheetFieldName::Equals(extension, ".tsv") ? Type::TSV
                                                                         : target;
    const Type source = *FormatOf(options.Format, byName);
    const std::vector<std::string_view> rows = zrv::SheetParser::SplitLines(*text);
    const ISheetTable::Parsed parsed = table->Parse(rows, SeparatorOf(source));
    parsed.Report.Print(_out, options.File.string());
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
    table->Reset();
    if (LoadContainer(*table) == nullptr) {
        return ExitCode::FileError;
    }
    _out << table->Name() << ": wrote " << path.string() << " (" << FormatName(target) << ")\n";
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
    if (options.IsDev) {
        container->useDev = true;
    }
    const std::string& url = container->useDev ? container->DevUrl() : container->Url();
    _out << table->Name() << ": downloading " << url << "\n";

    engine::HttpDownloader& downloader = engine::Network::Downloader();
    const engine::DownloadSettings previous = downloader.Settings();
    engine::DownloadSettings settings = previous;
    if (!options.CaFile.empty()) {
        settings.CaFile = options.CaFile;
    }
    if (options.TimeoutSeconds > 0) {
        settings.TimeoutSeconds = options.TimeoutSeconds;
        settings.ConnectTimeoutSeconds = std::min(settings.ConnectTimeoutSeconds, options.TimeoutSeconds);
    }
    downloader.SetSettings(settings);
    // The body must pass the tool's own check before it replaces the cache. The check runs on the
    // download worker while this thread waits; it reads the other tables, so they are loaded first.
    for (const std::unique_ptr<ISheetTable>& other : _tables.All()) {
        other->Container();
    }
    std::optional<ISheetTable::Parsed> refused;
    const std::string separator(container->GetSeparator());
    container->SetBodyCheck([table, &refused, separator](std::string_view body) -> engine::Result<void> {
        const std::vector<std::string_view> rows = zrv::SheetParser::SplitLines(body);
        ISheetTable::Parsed parsed = table->Parse(rows, separator);
        if (!parsed.Report.HasErrors()) {
            return {};
        }
        const size_t errors = parsed.Report.ErrorCount();
        refused = std::move(parsed);
        return engine::Fail(std::to_string(errors) + (errors == 1 ? " error" : " errors") + " in the sheet");
    });
    std::optional<bool> received;
    container->StartDownloading([&received](bool isDownloaded) { received = isDownloaded; });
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
    const std::optional<std::string> text = ReadSheet(container->FilePath());
    if (!text) {
        return ExitCode::FileError;
    }
    const std::vector<std::string_view> rows = zrv::SheetParser::SplitLines(*text);
    const ISheetTable::Parsed parsed = table->Parse(rows, container->GetSeparator());
    parsed.Report.Print(_out, container->FilePath().string());
    return parsed.Report.HasErrors() ? ExitCode::BadSheet : ExitCode::Ok;
}

}  // namespace app::sheets
