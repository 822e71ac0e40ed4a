/*
 * Sends the engine's log to the given stream for as long as the sink lives, then puts the log's
 * own stderr setting back.
 */
#include "app/sheets/ToolLogSink.h"

namespace app::sheets {

ToolLogSink::ToolLogSink(std::ostream& err, bool isVerbose)
    : _err(err), _isVerbose(isVerbose), _wasStderrEnabled(engine::Log::IsStderrEnabled()) {
    engine::Log::SetStderrEnabled(false);
    engine::Log::AddSink(this);
}

ToolLogSink::~ToolLogSink() {
    // Unregistered first, so no entry reaches a sink being destroyed.
    engine::Log::RemoveSink(this);
    engine::Log::SetStderrEnabled(_wasStderrEnabled);
}

void ToolLogSink::Write(const engine::LogEntry& entry) {
    if (entry.Level == engine::LogLevel::Error) {
        _err << "zorvane-sheets: " << entry.Text << "\n";
    } else if (_isVerbose) {
        _err << entry.Text << "\n";
    }
}

}  // namespace app::sheets
