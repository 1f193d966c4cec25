// Writers in several processes and threads changing one hive at once.
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "forkgate.h"
#include "platdir.h"
#include "platregistry.h"
#include "tempmachine.h"

namespace {

using plat::RegKey;
using plat::RegRoot;
using plat::RegStatus;
using plat::RegValue;

// Runs the same writer several times at once, in processes or in threads, against the HKCU hive,
// then reads the numbered values back to show that no writer's change wiped out another's. A
// writer's number names its values and its own key, so the reader can rebuild the names from
// writer and round alone. With 3 writers and 25 rounds the shared key ends up with 75 numbered
// values and "last".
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
        // Writer 2 in round 7 sets "w2_7", a name no other writer or round uses, so a missing one
        // is a lost update.
        std::string name = tag + "_" + std::to_string(i);
        if (shared.SetValue(name, RegValue::Dword(static_cast<uint32_t>(i))) != RegStatus::Ok ||
            own.SetValue(name, RegValue::String(name)) != RegStatus::Ok ||
            shared.SetValue("last", RegValue::String(name)) != RegStatus::Ok)
            return false;
    }
    return true;
}

// Returns void because the ASSERT macros leave the function with a plain return. "last" is not
// checked, since its final text depends on which writer came last.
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
std::vector<std::string> RaceLeftovers(const std::string& root)
{
    std::vector<plat::DirEntry> entries;
    std::vector<std::string> odd;
    plat::ListDir((root + "/registry").c_str(), entries);
    // Any other name is collected, such as a temporary file that a rewrite left behind.
    for (const plat::DirEntry& e : entries)
        if (e.name != "HKLM.reg" && e.name != "HKCU.reg" && e.name != "HKLM.lck" && e.name != "HKCU.lck")
            odd.push_back(e.name);
    return odd;
}

TEST(RegistryRace, WritersInSeveralProcessesLoseNoUpdate)
{
    TempMachine machine;
    RunTogetherInProcesses(kWriters, Write);
    ExpectEveryUpdate(kWriters);
    EXPECT_TRUE(RaceLeftovers(machine.Root()).empty());
}

TEST(RegistryRace, WritersInSeveralThreadsLoseNoUpdate)
{
    TempMachine machine;
    std::vector<std::thread> threads;
    // One slot for each thread, so no two threads write the same object; the slots are read after
    // the joins.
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
