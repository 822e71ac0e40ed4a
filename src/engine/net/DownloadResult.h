#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Why a download ended without a file.
enum class DownloadError {
    None,
    // No connection: the name did not resolve, nothing listened, or the connection timed out.
    Unreachable,
    // The TLS handshake failed, most often because the server's certificate was not trusted.
    Tls,
    // The server answered with an HTTP error status.
    HttpStatus,
    // The target file could not be written.
    File,
    // The body was larger than the settings allow; the transfer was cut off.
    TooLarge,
    // The body arrived whole but its check refused it (not the expected kind of file).
    Refused,
    // The downloader was shut down during the transfer.
    Aborted,
    Other,
};

// The outcome of one download attempt.
struct DownloadResult {
    DownloadError Error = DownloadError::None;
    // A readable explanation; empty on success.
    std::string Message;
    // The final HTTP status, 0 when no response arrived.
    long HttpStatus = 0;
    uint64_t Bytes = 0;

    [[nodiscard]] bool IsSuccess() const { return Error == DownloadError::None; }
};

}  // namespace engine
