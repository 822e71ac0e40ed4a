#pragma once

namespace app {

// The exit codes of zorvane (listed by --help); scripts tell the outcomes apart by them.
enum class ExitCode : int {
    Ok = 0,
    // The run's report could not be written.
    ReportNotWritten = 1,
    // A bad command line, or a track that does not exist.
    Usage = 2,
    // Another game runs on the same data directory (its process id is printed).
    DataDirectoryInUse = 3,
    // The data directory cannot be made, locked or written (a file, a read-only place).
    DataDirectoryUnusable = 4,
    // The last save of a headless run failed: the progress on disk is older than the run.
    SaveFailed = 5,
    // The save or the settings file exists but may not be read: the game does not start, so that its
    // first save does not write over progress it never loaded.
    DataFileUnreadable = 6,
    // SIGINT or SIGTERM ended the run; it was saved and its report written first.
    Interrupted = 130,
};

// The --help text of the codes above.
inline constexpr const char* EXIT_CODES_HELP =
    "Exit codes: 0 done; 1 the report could not be written; 2 bad command line; 3 another game runs on "
    "the data directory; 4 the data directory cannot be used; 5 the last save failed (headless); 6 the save "
    "or settings file may not be read; 130 "
    "interrupted (saved, report written).";

}  // namespace app
