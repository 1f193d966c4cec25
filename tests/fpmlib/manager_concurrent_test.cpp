// Two processes installing at the same moment: the lock file makes the
// second wait for the first, and the database keeps both.
#include "managerfixture.h"

#include <chrono>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "fpmcodes.h"
#include "testchild.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs the install in a child process; its exit status is the result.
pid_t InstallInChild(const std::string& file)
{
    const pid_t pid = fork();
    if (pid == 0) {
        FPMResultList rows;
        _exit(FPM::Install(file.c_str(), nullptr, &rows));
    }
    return pid;
}

int Wait(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(ManagerTest, TwoProcessesInstallingAtOnceBothSucceed)
{
    const std::string child = std::string(kTarget) + "\\bin\\child.exe";
    InstallTestChild(machine, child);
    // The first install holds the lock for a while after its commit.
    const std::string slow = Package("slow.fpm", {"slow", "1.0", {{"slow.txt", "s"}},
                                                  "<PostInstall>%QVXROOT%\\bin\\child.exe sleep 1500</PostInstall>"});
    const std::string quick = Package("quick.fpm", {"quick", "1.0", {{"quick.txt", "q"}}});
    const auto start = Clock::now();
    const pid_t first = InstallInChild(slow);
    ASSERT_GT(first, 0);
    // The second starts once the first holds the lock (the lock file exists
    // only while it is held), however slowly a loaded machine runs the first.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!Exists("C:\\WINDOWS\\kvqfpm.lck") && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(Exists("C:\\WINDOWS\\kvqfpm.lck"));
    const pid_t second = InstallInChild(quick);
    ASSERT_GT(second, 0);
    EXPECT_EQ(Wait(second), 0);
    const auto secondDone = Clock::now();
    EXPECT_EQ(Wait(first), 0);
    EXPECT_GE(secondDone - start, std::chrono::milliseconds(1500));
    std::vector<std::string> installed = Installed();
    std::sort(installed.begin(), installed.end());
    EXPECT_EQ(installed, (std::vector<std::string>{"quick 1.0", "slow 1.0"}));
    EXPECT_TRUE(Exists(App("slow.txt")));
    EXPECT_TRUE(Exists(App("quick.txt")));
}

} // namespace
