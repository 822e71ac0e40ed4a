/*
 * Checks that a data directory has one holder at a time, across processes and within one, and that
 * a refusal says why. OtherHolder forks a child that takes the lock and reports through a pipe, so
 * the parent goes on only once the lock is really held. The holder's process id is kept in the
 * lock file and comes back through the optional second argument of Acquire. The second test covers
 * directories where no lock file can be made, in which case no holder may be named.
 */
#include "engine/storage/DirectoryLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/TempDirectory.h"

namespace engine {
namespace {

// Another process that holds the lock of `directory` until it is killed.
class OtherHolder {
  public:
    // The child takes the lock, sends one byte and then sleeps in pause(). Its lock object is
    // still in scope there, so the lock stays held until the child is killed.
    explicit OtherHolder(const std::filesystem::path& directory) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        _pid = ::fork();
        if (_pid == 0) {
            ::close(ready[0]);
            Result<std::unique_ptr<DirectoryLock>> lock = DirectoryLock::Acquire(directory);
            const char state = lock ? 'y' : 'n';
            [[maybe_unused]] const ssize_t sent = ::write(ready[1], &state, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char state = 0;
        // This waits for the child's answer. The parent has closed its own write end, so a child
        // that dies before writing makes the read return 0 instead of blocking forever.
        EXPECT_EQ(::read(ready[0], &state, 1), 1);
        EXPECT_EQ(state, 'y');
        ::close(ready[0]);
    }
    ~OtherHolder() { Stop(); }
    // SIGKILL gives the child no chance to release anything itself. waitpid returns only when the
    // child has ended, so the lock can be taken right after Stop().
    void Stop() {
        // The check also matters when fork failed: kill with a pid of -1 would signal every
        // process this one may signal.
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
            // Makes a second call do nothing, since the destructor calls Stop() again after a test
            // already has.
            _pid = -1;
        }
    }
    pid_t Pid() const { return _pid; }

  private:
    pid_t _pid = -1;
};

TEST(DirectoryLock, OneHolderAtATimeAndTheNextOneIsToldWho) {
    support::TempDirectory folder;
    // Nothing has created this directory yet; the child's Acquire does.
    const std::filesystem::path data = folder / "data";
    OtherHolder other(data);
    std::optional<long> holder;
    const Result<std::unique_ptr<DirectoryLock>> refused = DirectoryLock::Acquire(data, &holder);
    ASSERT_FALSE(refused);
    EXPECT_EQ(holder, other.Pid());
    EXPECT_NE(
        refused.Error().find("is in use by another process (process " + std::to_string(other.Pid()) + ")"),
        std::string::npos)
        << refused.Error();
    // IsHeld answers for this process only, so it is false while another process has the lock.
    EXPECT_FALSE(DirectoryLock::IsHeld(data));

    // However the holder ends, its lock goes with it.
    other.Stop();
    Result<std::unique_ptr<DirectoryLock>> taken = DirectoryLock::Acquire(data);
    ASSERT_TRUE(taken) << taken.Error();
    EXPECT_TRUE(DirectoryLock::IsHeld(data));
    EXPECT_TRUE(DirectoryLock::IsHeld(folder.Path() / "." / "data")) << "the same directory by another name";
    // The lock file holds the process id as decimal text, which is how a refused process can name
    // the holder.
    std::ifstream file(data / DirectoryLock::FILE_NAME);
    long pid = 0;
    file >> pid;
    EXPECT_EQ(pid, ::getpid());

    // A second lock in the same process is refused too: it is another holder.
    EXPECT_FALSE(DirectoryLock::Acquire(data));
    // Destroying the lock object releases the lock. The Acquire two lines down then succeeds, and
    // its temporary result lets go again at the end of that statement.
    taken.Value().reset();
    EXPECT_FALSE(DirectoryLock::IsHeld(data));
    EXPECT_TRUE(DirectoryLock::Acquire(data));
}

TEST(DirectoryLock, ADirectoryThatCannotBeUsedSaysWhyAndNamesNoHolder) {
    support::TempDirectory folder;
    std::ofstream(folder / "file") << "x";
    std::filesystem::create_directories(folder / "fifo");
    // The FIFO has the name of the lock file itself, so Acquire meets it where it expects its own
    // file. Opening a FIFO can block until the other end is opened.
    ASSERT_EQ(::mkfifo((folder / "fifo" / DirectoryLock::FILE_NAME).c_str(), 0644), 0);
    std::filesystem::create_directories(folder / "link");
    // The link points to a file that does not exist. Creating the lock file through it would make
    // "elsewhere" outside the locked directory.
    std::filesystem::create_symlink(folder / "elsewhere", folder / "link" / DirectoryLock::FILE_NAME);
    struct Case {
        std::filesystem::path Directory;
        const char* Error;
    };
    // /proc/self is a directory that exists but takes no new files, not even from root, so this
    // row does not depend on who runs the tests.
    const Case cases[] = {
        {folder / "file", "is not a directory"},
        {folder / "file" / "below", "is not a directory"},
        {"/proc/self", "cannot create /proc/self/instance.lock"},
        {folder / "fifo", "is not a regular file"},
        {folder / "link", "cannot create"},
    };
    for (const Case& c : cases) {
        std::optional<long> holder;
        const Result<std::unique_ptr<DirectoryLock>> lock = DirectoryLock::Acquire(c.Directory, &holder);
        ASSERT_FALSE(lock) << c.Directory;
        EXPECT_NE(lock.Error().find(c.Error), std::string::npos) << lock.Error();
        // Nobody holds these directories, so a process id here would send the user looking for the
        // wrong cause.
        EXPECT_FALSE(holder.has_value()) << c.Directory;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere")) << "a planted link is not followed";
}

}  // namespace
}  // namespace engine
