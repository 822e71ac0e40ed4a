#pragma once

#include <ostream>

#include "engine/log/Log.h"

namespace app::sheets {

// Shows the game's log while the tool runs: error lines always, info and debug lines when verbose (they
// include whole downloaded sheets). Registered for its lifetime.
class ToolLogSink final : public engine::ILogSink {
  public:
    ToolLogSink(std::ostream& err, bool isVerbose);
    ~ToolLogSink() override;
    ToolLogSink(const ToolLogSink&) = delete;
    ToolLogSink& operator=(const ToolLogSink&) = delete;

    // Any thread (download completions log from the worker), under the log's lock.
    void Write(const engine::LogEntry& entry) override;

  private:
    std::ostream& _err;
    bool _isVerbose;
    bool _wasStderrEnabled;
};

}  // namespace app::sheets
