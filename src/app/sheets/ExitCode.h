#pragma once

namespace app::sheets {

// The exit codes of zorvane-sheets; scripts tell the failures apart by them.
enum class ExitCode : int {
    Ok = 0,
    // The sheet is empty or has errors (cells the game cannot read, duplicate or missing ids).
    BadSheet = 1,
    // A bad command line or an unknown table.
    Usage = 2,
    // No network, or nothing answered at the export address.
    Unreachable = 3,
    // The TLS handshake failed (an untrusted certificate, most often).
    Tls = 4,
    // The server answered with an HTTP error.
    ServerError = 5,
    // A file could not be read or written.
    FileError = 6,
    // The download could not start or ended for another reason.
    DownloadFailed = 7,
    // simulate: a game run failed (the report holds the runs that did not).
    GameFailed = 8,
};

}  // namespace app::sheets
