// Writers in several processes and threads changing one hive at once.
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platdir.h"
#include "platregistry.h"
#include "tempmachine.h"

namespace {

using plat::RegKey;
using plat::RegRoot;
using plat::RegStatus;
using plat::RegValue;

constexpr int kWriters = 3;
constexpr int kRounds = 25;

// One writer's share: its own values in a shared key, a key of its own, and
// a shared counter-like value everybody overwrites.
bool Write(int writer)
{
    RegKey shared, own;
    const RegKey hkcu(RegRoot::CurrentUser);
    std::string tag = "w" + std::to_string(writer);
    if (hkcu.Create("Software\\Race", shared) != RegStatus::Ok ||
        hkcu.Create("Software\\Race\\" + tag, own) != RegStatus::Ok)
        return false;
    for (int i = 0; i < kRounds; ++i) {
        std::string name = tag + "_" + std::to_string(i);
        if (shared.SetValue(name, RegValue::Dword(static_cast<uint32_t>(i))) != RegStatus::Ok ||
            own.SetValue(name, RegValue::String(name)) != RegStatus::Ok ||
            shared.SetValue("last", RegValue::String(name)) != RegStatus::Ok)
            return false;
    }
    return true;
}

void ExpectEveryUpdate(int writers)
{
    RegKey shared;
    ASSERT_EQ(RegKey(RegRoot::CurrentUser).Open("Software\\Race", shared), RegStatus::Ok);
    for (int w = 0; w < writers; ++w) {
        RegKey own;
        std::string tag = "w" + std::to_string(w);
        ASSERT_EQ(shared.Open(tag, own), RegStatus::Ok);
        for (int i = 0; i < kRounds; ++i) {
            std::string name = tag + "_" + std::to_string(i);
            RegValue v;
            uint32_t n = 0;
            ASSERT_EQ(shared.GetValue(name, v), RegStatus::Ok) << name;
            EXPECT_TRUE(v.GetDword(n));
            EXPECT_EQ(n, static_cast<uint32_t>(i));
            EXPECT_EQ(own.GetValue(name, v), RegStatus::Ok) << name;
        }
    }
}

// Everything in registry/ besides the hives and their lock files.
std::vector<std::string> Leftovers(const std::string& root)
{
    std::vector<plat::DirEntry> entries;
    std::vector<std::string> odd;
    plat::ListDir((root + "/registry").c_str(), entries);
    for (const plat::DirEntry& e : entries)
        if (e.name != "HKLM.reg" && e.name != "HKCU.reg" && e.name != "HKLM.lck" && e.name != "HKCU.lck")
            odd.push_back(e.name);
    return odd;
}

TEST(RegistryRace, WritersInSeveralProcessesLoseNoUpdate)
{
    TempMachine machine;
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> kids;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            char c;
            ::close(gate[1]);
            ssize_t n = ::read(gate[0], &c, 1);   // all start when the gate closes
            (void)n;
            ::_exit(Write(w) ? 0 : 1);
        }
        kids.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (pid_t pid : kids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ExpectEveryUpdate(kWriters);
    EXPECT_TRUE(Leftovers(machine.Root()).empty());
}

TEST(RegistryRace, WritersInSeveralThreadsLoseNoUpdate)
{
    TempMachine machine;
    std::vector<std::thread> threads;
    bool ok[kWriters] = {};
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([w, &ok] { ok[w] = Write(w); });
    for (std::thread& t : threads)
        t.join();
    for (bool b : ok)
        EXPECT_TRUE(b);
    ExpectEveryUpdate(kWriters);
}

} // namespace
