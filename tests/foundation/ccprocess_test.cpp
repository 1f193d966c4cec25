/*
 * Runs a small test child through the process helpers and checks exit codes, output and working
 * directory on a machine with Windows-style paths. With the wait flag set, the result is the
 * child's exit code, and -1 stands for a child that did not start or died from a signal. Captured
 * text travels through a file named on the child's command line, so a test has to wait for the
 * child before it calls Output().
 */
#include <chrono>
#include <gtest/gtest.h>
#include <string>

#include "cclockfile.h"
#include "ccprocess.h"
#include "machinefiles.h"
#include "testchild.h"

namespace {

class CcProcess : public MachineFiles {
protected:
    // The child's command line with its stdout in C:\out.txt.
    std::string Child(const std::string& rest)
    {
        // The argument after -o is a host path, while Output() reads the same file back by its
        // Windows path.
        return std::string(TestChildPath()) + " -o " + machine.Host("C:\\out.txt") + " " + rest;
    }
    std::string Output() { return Get("C:\\out.txt"); }
};

TEST_F(CcProcess, CommandLineWithQuotesAndSpaces)
{
    // The two backslashes after tail stand before no quote and stay as they are; the empty pair of
    // quotes still counts as an argument and prints an empty line.
    std::string line = Child(R"(args "two  words" plain "a \"quoted\" word" tail\\ "")");
    ASSERT_EQ(CcRunProcess(line.c_str(), 1), 0);
    EXPECT_EQ(Output(), "two  words\nplain\na \"quoted\" word\ntail\\\\\n\n");

    InstallTestChild(machine, "C:\\Program Files\\KV Tools\\kvq tool.exe");
    std::string out = machine.Host("C:\\out.txt");
    line = "\"C:\\Program Files\\KV Tools\\kvq tool.exe\" -o " + out + " args ok";
    ASSERT_EQ(CcRunProcess(line.c_str(), 1), 0);
    EXPECT_EQ(Output(), "ok\n");
    // Unquoted, the path ends at its first blank: nothing by that name runs.
    line = "C:\\Program Files\\KV Tools\\kvq tool.exe -o " + out + " args ok";
    EXPECT_EQ(CcRunProcess(line.c_str(), 1), -1);
}

TEST_F(CcProcess, Results)
{
    std::string child = TestChildPath();
    EXPECT_EQ(CcRunProcess((child + " exit 3").c_str(), 1), 3);
    EXPECT_EQ(CcRunProcess((child + " exit 0").c_str(), 1), 0);
    EXPECT_EQ(CcRunProcess((child + " signal").c_str(), 1), -1);
    EXPECT_EQ(CcRunProcess("", 1), -1);
    EXPECT_EQ(CcRunProcess(nullptr, 1), -1);
    EXPECT_EQ(CcRunProcess("   ", 1), -1);
    EXPECT_EQ(CcRunProcess("C:\\no\\such.exe", 1), -1);
    EXPECT_EQ(CcRunProcess("C:\\no\\such.exe", 0), -1);
    // Without the wait the child's end is not looked at.
    EXPECT_EQ(CcRunProcess((child + " exit 3").c_str(), 0), 0);
}

TEST_F(CcProcess, OutputPastAPipeBufferDoesNotStallTheChild)
{
    // The test reads none of this output, so a child writing into an undrained pipe would block
    // and the wait would not end.
    std::string line = std::string(TestChildPath()) + " spew 200000";
    EXPECT_EQ(CcRunProcess(line.c_str(), 1), 0);
}

TEST_F(CcProcess, AChildDoesNotInheritAHeldLockFile)
{
    const char* db = "C:\\WINDOWS\\kvqfpm.db";
    ASSERT_EQ(LockFileAcquire(db, 0), 1);
    // A child that outlives the lock, as a daemon started by a step command.
    std::string line = std::string(TestChildPath()) + " sleep 3000";
    // Started without the wait, the child still sleeps when the lock is released; an inherited
    // descriptor could keep the file locked and fail the second acquire.
    ASSERT_EQ(CcRunProcess(line.c_str(), 0), 0);
    ASSERT_EQ(LockFileRelease(db), 1);
    EXPECT_EQ(LockFileAcquire(db, 0), 1);
    EXPECT_EQ(LockFileRelease(db), 1);
}

TEST_F(CcProcess, WorkingDirectory)
{
    InstallTestChild(machine, "C:\\svc\\kvquorvexd.exe");
    // Relative names are looked up in the directory passed in, with or without .exe; the same name
    // fails when no directory is given.
    EXPECT_EQ(CcRunProcessInDir(".\\kvquorvexd.exe exit 7", 1, "C:\\svc"), 7);
    EXPECT_EQ(CcRunProcessInDir("kvquorvexd exit 7", 1, "C:\\svc"), 7);
    EXPECT_EQ(CcRunProcess(".\\kvquorvexd.exe exit 7", 1), -1);
    std::string line = Child("cwd");
    ASSERT_EQ(CcRunProcessInDir(line.c_str(), 1, "C:\\svc"), 0);
    EXPECT_EQ(Output(), machine.Host("C:\\svc") + "\n");
}

TEST_F(CcProcess, POpen)
{
    std::string line = std::string(TestChildPath()) + " args hello";
    FILE* f = CcPOpen(line.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buf[32] = {};
    EXPECT_EQ(std::string(buf, std::fread(buf, 1, sizeof buf - 1, f)), "hello\n");
    EXPECT_EQ(CcPClose(f), 0);
    EXPECT_EQ(CcPOpen("C:\\no\\such.exe", "r"), nullptr);
}

TEST(CcLogonUser, IsNotOffered)
{
    EXPECT_EQ(CcLogonUser("user", "secret", "DOMAIN"), 0);
    EXPECT_EQ(CcLogonUser(nullptr, nullptr, nullptr), 0);
}

} // namespace
