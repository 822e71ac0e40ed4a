/*
 * Plays a batch of games as child processes and gathers what they leave behind. PlayAll alternates
 * between two steps until nothing is left: it starts runs while there are free slots, then polls
 * the children and collects those that ended. Parent and child share no memory; the results come
 * back through the exit status and the files in the run's folder, so each run needs a folder of
 * its own. All the bookkeeping happens on the calling thread, onDone included.
 */
#include "app/sheets/GameRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include <fmt/format.h>

extern char** environ;

namespace app::sheets {
namespace {

constexpr const char* REPORT = "report.json";
constexpr const char* PROGRESSION = "progression.json";
constexpr const char* LOG = "game.log";
constexpr size_t LOG_TAIL_BYTES = 2000;

// A missing file and broken JSON both give null. Parsing is told not to throw, and its discarded
// result is turned into null, so Succeeded sees no object and counts the run as failed.
nlohmann::json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) {
        return nullptr;
    }
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    return json.is_discarded() ? nlohmann::json(nullptr) : json;
}

std::string Tail(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps the last 2000 bytes, where the reason for a failure is most likely to be; a log that
    // cannot be opened gives an empty text.
    return text.size() > LOG_TAIL_BYTES ? text.substr(text.size() - LOG_TAIL_BYTES) : text;
}

struct Running {
    pid_t Pid = -1;
    size_t Index = 0;
    std::chrono::steady_clock::time_point Start;
};

}  // namespace

std::vector<std::string> GameRun::Arguments() const {
    return {"--headless",    "--quiet",
            "--autoplay",    "basic",
            "--minutes",     fmt::format("{}", Hours * 60.0),
            "--ads",         Ads,
            "--seed",        std::to_string(Seed),
            "--sheets",      Sheets.string(),
            "--data-dir",    (Folder / "data").string(),
            "--report",      (Folder / REPORT).string(),
            "--progression", (Folder / PROGRESSION).string()};
}

bool GameRun::PlayAll(const std::filesystem::path& game, std::vector<GameRun>& runs, int jobs,
                      const std::function<void(const GameRun&)>& onDone, std::string* error) {
    std::vector<Running> running;
    size_t next = 0;
    bool isStarted = true;
    while (next < runs.size() || !running.empty()) {
        // A job count of zero or less still runs one game at a time; otherwise the loop would
        // never start any.
        while (isStarted && next < runs.size() && static_cast<int>(running.size()) < std::max(1, jobs)) {
            GameRun& run = runs[next];
            std::filesystem::create_directories(run.Folder);
            std::vector<std::string> arguments = run.Arguments();
            arguments.insert(arguments.begin(), game.string());
            std::vector<char*> argv;
            for (std::string& argument : arguments) {
                // These pointers refer into `arguments`, so they are taken after the insert above,
                // and the strings must stay unchanged until the spawn. The list ends with a null
                // pointer, as exec expects.
                argv.push_back(argument.data());
            }
            argv.push_back(nullptr);
            // The game's output goes to its log file; the tool's own terminal stays readable.
            posix_spawn_file_actions_t files;
            posix_spawn_file_actions_init(&files);
            posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            const std::string log = (run.Folder / LOG).string();
            // O_TRUNC starts the log afresh, so the tail of a repeated run holds nothing from an
            // earlier one.
            posix_spawn_file_actions_addopen(&files, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0644);
            pid_t pid = -1;
            // posix_spawn returns the error number instead of setting errno, which is why strerror
            // gets `status`. The program is taken as a path, with no search through PATH.
            const int status = posix_spawn(&pid, game.c_str(), &files, nullptr, argv.data(), environ);
            posix_spawn_file_actions_destroy(&files);
            if (status != 0) {
                if (error != nullptr) {
                    *error = game.string() + ": " + std::strerror(status);
                }
                // No further run is started, but the outer loop goes on until the games already
                // running have ended and been reported.
                isStarted = false;
                break;
            }
            running.push_back({pid, next, std::chrono::steady_clock::now()});
            ++next;
        }
        if (!isStarted && running.empty()) {
            return false;
        }
        bool isAnyDone = false;
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
            // WNOHANG makes this a poll: it returns 0 while the child is still running, so one
            // long game does not hold up the others.
            if (::waitpid(it->Pid, &status, WNOHANG) != it->Pid) {
                ++it;
                continue;
            }
            GameRun& run = runs[it->Index];
            run.WallSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - it->Start).count();
            // A child ended by a signal has no exit code of its own and gets 128 plus the signal
            // number, as in shells: signal 9 gives 137.
            run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            run.Report = ReadJson(run.Folder / REPORT);
            run.Progression = ReadJson(run.Folder / PROGRESSION);
            // Succeeded reads ExitCode and Progression, so both must be filled before this. The
            // callback comes after the log tail and sees the finished record.
            if (!run.Succeeded()) {
                run.LogTail = Tail(run.Folder / LOG);
            }
            if (onDone) {
                onDone(run);
            }
            it = running.erase(it);
            isAnyDone = true;
        }
        // Sleeps only when no game ended in this pass; otherwise the loop goes straight back to
        // fill the free slot.
        if (!isAnyDone) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    return isStarted;
}

}  // namespace app::sheets
