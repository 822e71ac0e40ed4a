#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

// Debug lines are the frequent ones (every save, every tutorial tick): kept off stderr unless asked for.
enum class LogLevel { Debug, Info, Error };

// One line of the engine log.
struct LogEntry {
    LogLevel Level = LogLevel::Info;
    std::string Text;
};

// Receives log lines. Called on the thread that logged, under the log's lock: keep it short and never log
// from inside a sink.
class ILogSink {
  public:
    virtual ~ILogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

// The engine log: debug, info and error lines, fanned out to every registered sink (sinks get every level).
// Thread-safe (the save thread and download workers log too).
namespace Log {

void Debug(std::string_view text);
void Info(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

template <typename... Args>
void Debug(fmt::format_string<Args...> format, Args&&... args) {
    Debug(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
}
template <typename... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Info(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
}
template <typename... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Error(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
}

void AddSink(ILogSink* sink);
void RemoveSink(ILogSink* sink);
// The stderr sink is on by default; headless runs and tests may turn it off.
void SetStderrEnabled(bool enabled);
bool IsStderrEnabled();
// Quiet: the stderr sink prints error lines only (a quiet run still says what went wrong).
void SetStderrErrorsOnly(bool errorsOnly);
// Debug lines reach stderr only when this is on (off by default).
void SetStderrDebugEnabled(bool enabled);

// A status line kept under the log on stderr (a terminal's progress display): every stderr log line
// clears it, prints itself and draws it again. Empty removes it. The caller decides that stderr is a
// terminal; the line should fit its width.
void SetStatusLine(std::string_view text);

}  // namespace Log

// Captures every log line while it lives; for tests.
class LogCapture : public ILogSink {
  public:
    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(const LogEntry& entry) override;

    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Lines() const;
    // True when some line equals `text` exactly.
    [[nodiscard]] bool Contains(std::string_view text) const;
    // True when some line contains `fragment`.
    [[nodiscard]] bool ContainsFragment(std::string_view fragment) const;
    size_t Count(std::string_view text) const;
    size_t ErrorCount() const;
    void Clear();

  private:
    mutable std::mutex _mutex;
    std::vector<LogEntry> _entries;
};

}  // namespace engine
