#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TempDirectory.h"

namespace support {

// Headless games run side by side from the test's working directory (the binaries' folder), one process
// each on a data directory of its own, and the `tracks` row of each one's report.
class HeadlessRuns {
  public:
    // A run called `name`: `./zorvane --headless --quiet` with `arguments`, its data and report in here.
    void Add(const std::string& name, const std::string& arguments) {
        _command += "./zorvane --headless --quiet " + arguments + " --data-dir '" +
                    (_directory / name).string() + "' --report '" + ReportOf(name) + "' & ";
    }
    // All the runs at once; whether every one of them ended well.
    [[nodiscard]] bool RunAll() const {
        const int status = std::system((_command + "wait").c_str());
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    const std::string& Command() const { return _command; }
    // The report's one `tracks` row, or null when the report is missing, broken or has another count.
    nlohmann::json TrackRow(const std::string& name) const {
        std::ifstream in(ReportOf(name));
        const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
        if (report.is_discarded() || !report.contains("tracks") || report["tracks"].size() != 1u) {
            return nlohmann::json();
        }
        return report["tracks"][0];
    }

  private:
    std::string ReportOf(const std::string& name) const { return (_directory / (name + ".json")).string(); }

    TempDirectory _directory;
    std::string _command;
};

}  // namespace support
