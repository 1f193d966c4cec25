/*
 * Locks that are represented by a file beside the guarded one, such as data.lck for data.db, are
 * claimed and released within one thread, across threads and across processes. What counts as a
 * claim is that the holder keeps the file open against others, not that the file exists, so a
 * leftover file blocks nobody. Claims wait up to a timeout while the lock is busy but fail at once
 * on other errors. Paths from Path go to the functions under test, and those from HostPath let the
 * tests look at the same files directly.
 */
#include "cclockfile.h"
#include "ccsharedopen.h"
#include "ccthread.h"
#include "elapsed.h"
#include "testdir.h"
#include "tempmachine.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool Exists(const std::string& hostPath)
{
    struct stat st;
    // lstat looks at the entry itself, so a symbolic link counts as existing even if its target is
    // gone.
    return ::lstat(hostPath.c_str(), &st) == 0;
}

long SizeOf(const std::string& hostPath)
{
    struct stat st;
    // The -1 keeps a missing file apart from an empty one, whose size is 0.
    return ::lstat(hostPath.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

void WriteText(const std::string& hostPath, const char* text)
{
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the caller goes on.
    std::ofstream(hostPath) << text;
}

class LockFile : public TestDir {
protected:
    void SetUp() override
    {
        // The base class has to prepare the directory first, since the paths below are built from
        // it.
        TestDir::SetUp();
        db_ = Path("data.db");
        lck_ = Path("data.lck");
    }
    std::string db_;
    std::string lck_;
};

}  // namespace

TEST(LockFilePath, ReplacesTheExtension)
{
    // Only the last extension is replaced, so "b.c.d" becomes "b.c.lck". A dot in a directory name
    // does not count: "C:\dir.x\file" has no extension and gets one added.
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"C:\\WINNT\\data.db", "C:\\WINNT\\data.lck"},
        {"C:\\WINNT\\kvqfpm.lck", "C:\\WINNT\\kvqfpm.lck"},
        {"C:\\dir.x\\file", "C:\\dir.x\\file.lck"},
        {"C:\\a\\b.c.d", "C:\\a\\b.c.lck"},
        {".db", ".lck"},
        {"/tmp/x/data.db", "/tmp/x/data.lck"},
    };
    for (const Case& c : cases) {
        char buffer[260] = "";
        EXPECT_EQ(LockFilePath(c.path, buffer, sizeof buffer), 1) << c.path;
        EXPECT_STREQ(buffer, c.expected) << c.path;
    }
    // The result "C:\WINNT\data.lck" needs 17 characters and a terminator, so 8 bytes are too few
    // and the call must return 0.
    char small[8];
    EXPECT_EQ(LockFilePath("C:\\WINNT\\data.db", small, sizeof small), 0);
    EXPECT_EQ(LockFilePath("", small, sizeof small), 0);
    EXPECT_EQ(LockFilePath("a.b", nullptr, 10), 0);
    EXPECT_EQ(LockFilePath("a.b", small, 0), 0);
}

TEST_F(LockFile, AcquireHoldsAnEmptyFileAndReleaseDeletesIt)
{
    ASSERT_EQ(LockFileAcquire(db_.c_str(), 0), 1);
    EXPECT_EQ(SizeOf(HostPath("data.lck")), 0);
    EXPECT_FALSE(Exists(HostPath("data.db")));  // only the lock file is touched
    // Any open of the lock file meets the holder.
    int code = 0;
    // Even a plain read is refused with a sharing violation, which is how other claimants
    // recognise a held lock.
    EXPECT_EQ(OpenFileOnce(lck_.c_str(), "r", _SH_DENYWR, &code), nullptr);
    EXPECT_EQ(code, CC_OPEN_SHARING_VIOLATION);

    // "data.db" has 7 characters; cutting them off leaves the directory, and the name is added
    // again in capitals.
    std::string upper = db_.substr(0, db_.size() - 7) + "DATA.DB";
    EXPECT_EQ(LockFileRelease(upper.c_str()), 1);  // case ignored
    EXPECT_FALSE(Exists(HostPath("data.lck")));
    EXPECT_EQ(LockFileRelease(db_.c_str()), 0);    // nothing held any more
    EXPECT_EQ(LockFileRelease(""), 0);
    EXPECT_EQ(LockFileRelease(nullptr), 0);
}

TEST_F(LockFile, SecondClaimInTheProcessWaitsAndTimesOut)
{
    ASSERT_EQ(LockFileAcquire(db_.c_str(), 0), 1);
    auto start = TestClock::now();
    // The start value -1 shows that the call really writes the 0 expected below.
    int error = -1;
    EXPECT_EQ(LockFileAcquire(db_.c_str(), 0, &error), 0);
    EXPECT_LT(MsSince(start), 100);  // no pause
    EXPECT_EQ(error, 0);             // busy is no error

    // Another thread waits for its whole timeout.
    int result = -1;
    long waited = 0;
    std::thread other([&] {
        auto begin = TestClock::now();
        result = LockFileAcquire(db_.c_str(), 300, &error);
        waited = MsSince(begin);
    });
    // After the join, the values written by the thread can be read here without a lock.
    other.join();
    EXPECT_EQ(result, 0);
    EXPECT_GE(waited, 300);
    EXPECT_EQ(error, 0);

    // And gets the lock once the holder lets go.
    std::thread waiter([&] { result = LockFileAcquire(db_.c_str(), 5000); });
    // The pause gives the waiter time to run into the held lock, so that it has to be woken by the
    // release and not simply find the lock free.
    CcSleep(250);
    EXPECT_EQ(LockFileRelease(db_.c_str()), 1);
    waiter.join();
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(Exists(HostPath("data.lck")));
    // The waiter thread made this claim and has ended, yet the main thread can release it: the
    // lock belongs to the process, not to a thread.
    EXPECT_EQ(LockFileRelease(db_.c_str()), 1);
    EXPECT_FALSE(Exists(HostPath("data.lck")));
}

TEST_F(LockFile, StaleFileNeverBlocks)
{
    WriteText(HostPath("data.lck"), "left by a dead holder");
    ASSERT_EQ(LockFileAcquire(db_.c_str(), 0), 1);
    // Claiming the file also emptied it, so nothing of the old contents is left.
    EXPECT_EQ(SizeOf(HostPath("data.lck")), 0);
    EXPECT_EQ(LockFileRelease(db_.c_str()), 1);
    EXPECT_FALSE(Exists(HostPath("data.lck")));
}

TEST_F(LockFile, RefusedClaims)
{
    auto start = TestClock::now();
    EXPECT_EQ(LockFileAcquire(Path("missing/data.db").c_str(), 5000), 0);
    EXPECT_LT(MsSince(start), 500);  // not a sharing violation: no waiting
    EXPECT_EQ(LockFileAcquire("", 0), 0);
    EXPECT_EQ(LockFileAcquire(nullptr, 0), 0);

    // The name alone has as many characters as the limit, so the full path is certain to exceed
    // it.
    std::string longPath = Path(std::string(CC_LOCK_PATH_MAX, 'x') + ".db");
    EXPECT_EQ(LockFileAcquire(longPath.c_str(), 0), 0);
    EXPECT_EQ(LockFileRelease(longPath.c_str()), 0);

    // The error form says why, without waiting either.
    struct Refusal {
        std::string path;
        int error;
    };
    // "dir.db" maps to "dir.lck", which is a directory here and cannot be opened for writing,
    // hence EISDIR.
    ASSERT_EQ(::mkdir(HostPath("dir.lck").c_str(), 0755), 0);
    const Refusal refusals[] = {{Path("missing/data.db"), ENOENT}, {Path("dir.db"), EISDIR},
                                {"", EINVAL}, {longPath, ENAMETOOLONG}};
    for (const Refusal& r : refusals) {
        int error = 0;
        start = TestClock::now();
        EXPECT_EQ(LockFileAcquire(r.path.c_str(), 5000, &error), 0) << r.path;
        EXPECT_EQ(error, r.error) << r.path;
        EXPECT_LT(MsSince(start), 500) << r.path;
    }
    int error = 0;
    EXPECT_EQ(LockFileAcquire(nullptr, 0, &error), 0);
    EXPECT_EQ(error, EINVAL);

    // A link planted at the lock path is not followed.
    std::string target = HostPath("target");
    WriteText(target, "keep");
    ASSERT_EQ(::symlink(target.c_str(), HostPath("data.lck").c_str()), 0);
    EXPECT_EQ(LockFileAcquire(db_.c_str(), 0), 0);
    // The target still has the 4 bytes of "keep", so the refused claim did not empty it through
    // the link.
    EXPECT_EQ(SizeOf(target), 4);
}

// The lock file is removed or replaced behind the holder's back: someone else
// then claims the file at the path, and the first holder's release must
// leave that claim alone.
TEST_F(LockFile, ReleaseLeavesAnotherHoldersFile)
{
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "removed");
        ASSERT_EQ(LockFileAcquire(db_.c_str(), 0), 1);
        if (replace) {
            std::string fresh = HostPath("fresh");
            WriteText(fresh, "");
            // The rename puts a different file at the path while the holder still has the old one
            // open, so the same name no longer means the same file.
            ASSERT_EQ(::rename(fresh.c_str(), HostPath("data.lck").c_str()), 0);
        } else {
            ASSERT_EQ(::unlink(HostPath("data.lck").c_str()), 0);
        }
        int code = 0;
        // This open denies all sharing and plays the part of another claimant.
        FILE* other = OpenFileOnce(lck_.c_str(), "w", _SH_DENYRW, &code);
        ASSERT_NE(other, nullptr);

        // The release succeeds because the lock was held, but the file now at the path is not the
        // one it opened and has to stay.
        EXPECT_EQ(LockFileRelease(db_.c_str()), 1);
        EXPECT_TRUE(Exists(HostPath("data.lck")));
        EXPECT_EQ(LockFileAcquire(db_.c_str(), 0), 0);  // the other claim holds
        // Closing ends the other claim, and removing the file gives the next round a clean path.
        std::fclose(other);
        ::unlink(HostPath("data.lck").c_str());
    }
}

TEST(LockFileOnMachine, DrivePathsMapIntoTheMachine)
{
    TempMachine machine;
    ASSERT_TRUE(machine.Ok());
    const char* lock = "C:\\WINDOWS\\kvqfpm.lck";
    // The path already ends in .lck, so the lock file is this very file.
    ASSERT_EQ(LockFileAcquire(lock, 0), 1);
    EXPECT_TRUE(Exists(machine.Host(lock)));
    EXPECT_EQ(LockFileRelease("c:\\windows\\KVQFPM.LCK"), 1);
    EXPECT_FALSE(Exists(machine.Host(lock)));
}

// A holder in another process blocks until it dies; what it leaves behind
// blocks nobody.
TEST_F(LockFile, KilledHolderInAnotherProcess)
{
    // The child reports through the pipe once it has tried to claim, so the parent cannot test the
    // lock too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        char ok = LockFileAcquire(db_.c_str(), 0) == 1 ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        // The child must not exit by itself. SIGKILL then ends it without any cleanup of its own,
        // which leaves the lock file behind.
        for (;;)
            ::pause();
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    auto start = TestClock::now();
    EXPECT_EQ(LockFileAcquire(db_.c_str(), 0), 0);
    EXPECT_LT(MsSince(start), 100);  // no pause
    EXPECT_EQ(LockFileAcquire(db_.c_str(), 250), 0);
    // The clock has run since before the first attempt, which took under 100 ms; the total must
    // cover the whole timeout of the second.
    EXPECT_GE(MsSince(start), 250);

    ::kill(pid, SIGKILL);
    int status = 0;
    // Once waitpid returns, the child is gone and the system has closed its files, so the claim
    // below cannot meet a dying holder.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(Exists(HostPath("data.lck")));  // left behind, unheld
    EXPECT_EQ(LockFileAcquire(db_.c_str(), 0), 1);
    EXPECT_EQ(LockFileRelease(db_.c_str()), 1);
    EXPECT_FALSE(Exists(HostPath("data.lck")));
}

// Several processes, two threads each, claim one lock file over and over; a
// counter in shared memory proves that no two ever hold it at once.
TEST_F(LockFile, ProcessesAndThreadsNeverHoldItTogether)
{
    constexpr int kProcesses = 4;
    constexpr int kThreads = 2;
    constexpr int kRounds = 100;
    // An ordinary variable would be copied by fork and each child would count for itself. A shared
    // anonymous mapping stays the same memory in all of the processes.
    void* shared = ::mmap(nullptr, sizeof(std::atomic<int>) * 2, PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* holders = new (shared) std::atomic<int>(0);
    // The second counter sits directly behind the first, in the room that the doubled size above
    // provides.
    auto* overlaps = new (holders + 1) std::atomic<int>(0);

    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failures = 0;
            std::atomic<int> failed{0};
            auto work = [&] {
                for (int i = 0; i < kRounds; ++i) {
                    // Eight threads with 100 rounds of about 200 microseconds hold the lock for
                    // some 0.16 seconds in total, so a wait of 20 seconds runs out only if
                    // something is stuck.
                    if (LockFileAcquire(db_.c_str(), 20000) != 1) {
                        ++failed;
                        // Without the lock there is nothing to count or release in this round.
                        continue;
                    }
                    // fetch_add returns the value from before the addition, so anything but 0
                    // means that another holder is inside at this moment.
                    if (holders->fetch_add(1) != 0)
                        ++*overlaps;
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    // The count has to go down before the release; otherwise the next holder could
                    // still see it raised and report an overlap that never happened.
                    holders->fetch_sub(1);
                    if (LockFileRelease(db_.c_str()) != 1)
                        ++failed;
                }
            };
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t)
                threads.emplace_back(work);
            for (auto& t : threads)
                t.join();
            // The child passes its result on as an exit status and leaves through _exit, so it
            // runs neither the rest of the test nor the fixture's teardown, which belong to the
            // parent.
            failures = failed.load();
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        // All children are waited for before the overlap counter is read, so its value is final.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a claim failed";
    }
    EXPECT_EQ(overlaps->load(), 0);
    EXPECT_FALSE(Exists(HostPath("data.lck")));
    ::munmap(shared, sizeof(std::atomic<int>) * 2);
}
