#pragma once

namespace app {

// SIGINT and SIGTERM as a request to stop: the first one sets a flag that the run's loop reads, so the
// game still saves and writes its report; a second one ends the process at once (the default action is
// back). Process-wide.
class InterruptSignals {
  public:
    static void Install();
    // Puts the previous handlers back.
    static void Restore();
    static bool IsInterrupted();
    // The signal that interrupted the run; 0 before one came.
    static int Signal();
};

}  // namespace app
