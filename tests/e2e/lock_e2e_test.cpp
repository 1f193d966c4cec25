// Eight processes call the package manager at once: while a step command
// holds its lock past the 30 s wait, every one of them gives up with
// FPM_ERR_BUSY; once it is free, all of them succeed, one at a time. Each
// install call of two packages is one transaction, so a query sees both of
// its packages or neither.
#include <gtest/gtest.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ccstringlist.h"
#include "fpmapi.h"
#include "packageinstall.h"
#include "stephelper.h"
#include "tempmachine.h"

namespace {

constexpr int kInstallers = 2;
constexpr int kQueries = 6;

class LockContention : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine_.Ok());
        CcString root("C:\\Product");
        ASSERT_EQ(FPM::SetRegistryValue("QVXROOT", &root), 0);
        InstallStepHelper(machine_, "C:\\tools\\step.exe");
        marker_ = machine_.Root() + "/held.txt";
        // The holder's step runs after its commit, with the lock still held.
        holder_ = WritePackage(PackageDef(
            "holder", "1.0", {{"holder.txt", "h"}},
            "<PostInstall><Command>C:\\tools\\step.exe " + marker_ + " sleep40</Command></PostInstall>"));
        for (int i = 0; i < kInstallers; ++i)
            for (int j = 0; j < 2; ++j) {
                const std::string name = "p" + std::to_string(i) + std::to_string(j);
                packages_[i].push_back(WritePackage(PackageDef(name, "1.0", {{name + ".txt", name}})));
            }
    }

    // Forks a process that runs call and writes its result line to a file.
    pid_t Start(const std::string& resultFile, int (*call)(const std::vector<std::string>&, std::string&),
                const std::vector<std::string>& args)
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::string seen;
            const int code = call(args, seen);
            std::ofstream(resultFile) << code << " " << seen;
            ::_exit(0);
        }
        return pid;
    }
    static int Install(const std::vector<std::string>& files, std::string&)
    {
        CcDynStringList list;
        for (const std::string& file : files)
            list.Append(file.c_str());
        FPMResultList rows;
        return FPM::Install(&list, nullptr, &rows, nullptr);
    }
    static int Query(const std::vector<std::string>&, std::string& seen)
    {
        FPMResultList rows;
        const int code = FPM::Query(nullptr, &rows, nullptr);
        std::set<std::string> names;
        for (int32_t i = 0; i < rows.Count(); ++i)
            names.insert(rows.GetAt(i)->name.GetBuffer());
        for (const std::string& name : names)
            seen += name + ";";
        return code;
    }

    // The eight at once; their result lines, installers first.
    std::vector<std::string> RunEight(const std::string& round)
    {
        std::vector<pid_t> pids;
        std::vector<std::string> files;
        for (int i = 0; i < kInstallers + kQueries; ++i) {
            files.push_back(machine_.Root() + "/" + round + std::to_string(i) + ".txt");
            pids.push_back(i < kInstallers ? Start(files.back(), Install, packages_[i])
                                           : Start(files.back(), Query, {}));
        }
        std::vector<std::string> results;
        for (size_t i = 0; i < pids.size(); ++i) {
            int status = 0;
            EXPECT_EQ(::waitpid(pids[i], &status, 0), pids[i]);
            std::ifstream in(files[i]);
            std::string line;
            std::getline(in, line);
            results.push_back(line);
        }
        return results;
    }

    TempMachine machine_;
    std::string marker_;
    std::string holder_;
    std::vector<std::string> packages_[kInstallers];
};

TEST_F(LockContention, EightProcessesWaitGiveUpAndThenTakeTurns)
{
    const pid_t holder = Start(machine_.Root() + "/holder.txt", Install, {holder_});
    // The step has begun once it wrote its line.
    for (int i = 0; i < 600 && !std::filesystem::exists(marker_); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(std::filesystem::exists(marker_));

    for (const std::string& result : RunEight("held"))
        EXPECT_EQ(result.substr(0, 3), "16 ") << result;
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    std::ifstream holderResult(machine_.Root() + "/holder.txt");
    std::string holderLine;
    std::getline(holderResult, holderLine);
    EXPECT_EQ(holderLine, "0 ");
    const std::string log = GetFile("C:\\WINDOWS\\kvqfpm.log");
    size_t busy = 0;
    for (size_t at = log.find("FPM_ERR_BUSY"); at != std::string::npos; at = log.find("FPM_ERR_BUSY", at + 1))
        ++busy;
    EXPECT_EQ(busy, static_cast<size_t>(kInstallers + kQueries)) << log;

    const std::vector<std::string> results = RunEight("free");
    for (const std::string& result : results)
        EXPECT_EQ(result.substr(0, 2), "0 ") << result;
    // Each query: the holder, and both packages of an install call or neither.
    for (int q = kInstallers; q < kInstallers + kQueries; ++q) {
        const std::string& seen = results[q];
        EXPECT_NE(seen.find("holder;"), std::string::npos) << seen;
        for (int i = 0; i < kInstallers; ++i) {
            const std::string first = "p" + std::to_string(i) + "0;";
            const std::string second = "p" + std::to_string(i) + "1;";
            EXPECT_EQ(seen.find(first) != std::string::npos, seen.find(second) != std::string::npos) << seen;
        }
    }

    // Afterwards: everything that returned 0 is there and verifies, and no
    // database copy or lock file is left.
    EXPECT_EQ(InstalledPackages().size(), 1u + 2 * kInstallers);
    FPMResultList verified;
    EXPECT_EQ(FPM::Verify(nullptr, &verified, nullptr), 0);
    for (const char* left : {"C:\\WINDOWS\\kvqfpm.db.tmp", "C:\\WINDOWS\\kvqfpm.lck", "C:\\WINDOWS\\kvqfpm.jnl"})
        EXPECT_EQ(GetFile(left), "<missing>") << left;
}

}  // namespace
