/*
 * Checks how plat starts child programs, finds them by name, captures their output and reports how
 * they ended. Most tests start the helper at TestChildPath(), whose arguments choose what it does,
 * and compare its output with exact text. The fixture holds a TempMachine, so Windows paths such
 * as C:\work resolve below a scratch root and machine.Host gives the matching host path. Its two
 * Run helpers serve the tests in which the start itself must succeed.
 */
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platdir.h"
#include "platprocess.h"
#include "tempmachine.h"
#include "testchild.h"

namespace {

using Args = std::vector<std::string>;

class PlatProcess : public ::testing::Test {
protected:

    // Runs argv and returns the child's output; the result in result.
    std::string Run(const Args& argv, plat::RunResult& result, const char* workDir = nullptr)
    {
        std::string out;
        plat::RunOptions opt;
        opt.output = &out;
        opt.workDir = workDir;
        // Covers only the start and the wait. A child that exits with 3 or dies from a signal
        // still gives 0 here, and its fate is in result.
        EXPECT_EQ(plat::RunProcess(argv, opt, &result), 0)
            << argv[0] << ": " << std::strerror(errno);
        return out;
    }

    // For children that must also end normally with code 0; a test that expects another ending
    // uses the overload with a result.
    std::string Run(const Args& argv, const char* workDir = nullptr)
    {
        plat::RunResult result;
        std::string out = Run(argv, result, workDir);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.exitCode, 0);
        return out;
    }

    TempMachine machine;
};

TEST_F(PlatProcess, ArgumentsReachTheChildAsSplit)
{
    std::string line = std::string(TestChildPath()) +
                       R"( args "two words" back\slash a\\\"q "say ""hi""" "" end)";
    std::string out = Run(plat::SplitCommandLine(line.c_str()));
    // One argument per line. A backslash before an ordinary letter stays, three backslashes and a
    // quote give one backslash and a literal quote, a doubled quote inside quotes gives one quote,
    // and "" is an empty argument, hence the blank line.
    EXPECT_EQ(out, "two words\nback\\slash\na\\\"q\nsay \"hi\"\n\nend\n");
}

TEST_F(PlatProcess, ExitCodesAndSignals)
{
    plat::RunResult result;
    Run({TestChildPath(), "exit", "3"}, result);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 3);
    Run({TestChildPath(), "signal"}, result);
    EXPECT_FALSE(result.exited);
    EXPECT_EQ(result.signal, SIGTERM);
}

TEST_F(PlatProcess, LargeOutputNeverBlocksTheChild)
{
    // Far more than a pipe usually holds, so a parent that read only after the child's exit would
    // wait forever on a child stuck in write. The child prints twice the number asked for: 307200
    // gives 614400 bytes.
    const long n = 300 * 1024;
    std::string out = Run({TestChildPath(), "spew", std::to_string(n)});
    EXPECT_EQ(out.size(), static_cast<size_t>(2 * n));
    // Unread output is drained just the same.
    plat::RunResult result;
    ASSERT_EQ(plat::RunProcess({TestChildPath(), "spew", std::to_string(n)}, plat::RunOptions(),
                               &result), 0);
    EXPECT_EQ(result.exitCode, 0);
}

TEST_F(PlatProcess, StdinIsEmptyAndNoDescriptorIsInherited)
{
    EXPECT_EQ(Run({TestChildPath(), "stdin"}), "0\n");
    // A descriptor someone opened without close-on-exec stays ours.
    int leak = ::open("/dev/null", O_RDONLY);
    // Below 3 it would pass for a standard stream, and the expected list could not reveal it.
    ASSERT_GE(leak, 3);
    EXPECT_EQ(Run({TestChildPath(), "fds"}), "0\n1\n2\n");
    ::close(leak);
}

TEST_F(PlatProcess, WorkingDirectoryIsTheChildsAlone)
{
    std::string before;
    ASSERT_EQ(plat::GetCurrentDir(before), 0);
    EXPECT_EQ(Run({TestChildPath(), "cwd"}, "C:\\WINDOWS"), machine.Host("C:\\WINDOWS") + "\n");
    std::string after;
    ASSERT_EQ(plat::GetCurrentDir(after), 0);
    EXPECT_EQ(after, before);
    plat::RunResult result;
    errno = 0;
    plat::RunOptions missing;
    missing.workDir = "C:\\missing";
    // A missing directory is reported by the call itself through -1 and errno, not as an exit code
    // of a child that had started.
    EXPECT_EQ(plat::RunProcess({TestChildPath(), "cwd"}, missing, &result), -1);
    EXPECT_EQ(errno, ENOENT);
}

// This test program lies outside the machine: its directory is the read-only
// drive, where a host child must never start, whether told or by default.
TEST_F(PlatProcess, NoChildStartsInTheProgramsOwnDirectory)
{
    std::string before;
    ASSERT_EQ(plat::GetCurrentDir(before), 0);
    // Makes the program's drive the current directory, so the null entry below tests the default
    // and the other one an explicit request. Both must end up in the root of C:.
    ASSERT_EQ(plat::SetCurrentDir("Z:\\"), 0);
    for (const char* workDir : {"Z:\\", static_cast<const char*>(nullptr)})
        EXPECT_EQ(Run({TestChildPath(), "cwd"}, workDir), machine.Root() + "/drive_c\n")
            << (workDir != nullptr ? workDir : "none");
    plat::SetCurrentDir(before.c_str());
}

TEST_F(PlatProcess, ProgramSearch)
{
    InstallTestChild(machine, "C:\\WINDOWS\\system32\\tool.exe");
    InstallTestChild(machine, "C:\\WINDOWS\\wintool.exe");
    InstallTestChild(machine, "C:\\work\\tool.exe");
    InstallTestChild(machine, "C:\\Program Files\\spaced.exe");
    // Not executable: the search passes over it.
    std::filesystem::path plain = machine.Host("C:\\WINDOWS\\system32\\plain.exe");
    std::FILE* f = std::fopen(plain.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    struct Case {
        const char* token;
        const char* workDir;
        std::string found;   // empty: not found
    };
    // A token without an extension also matches with .exe added. One with a path in it is not
    // searched for: a relative one starts from workDir, so ..\work\tool.exe from C:\WINDOWS leads
    // to C:\work\tool.exe.
    const Case cases[] = {
        {"tool", nullptr, machine.Host("C:\\WINDOWS\\system32\\tool.exe")},
        {"tool.exe", "C:\\work", machine.Host("C:\\work\\tool.exe")},   // the directory first
        {"wintool", nullptr, machine.Host("C:\\WINDOWS\\wintool.exe")},
        {"true", nullptr, "/usr/bin/true"},                                // then the host PATH
        {"plain.exe", nullptr, ""},
        {"C:\\work\\tool", nullptr, machine.Host("C:\\work\\tool.exe")},
        {".\\tool.exe", "C:\\work", machine.Host("C:\\work\\tool.exe")},
        {"..\\work\\tool.exe", "C:\\WINDOWS", machine.Host("C:\\work\\tool.exe")},
        {"C:\\Program", nullptr, ""},
        {"nothing-by-this-name", nullptr, ""},
        {"", nullptr, ""},
    };
    for (const Case& c : cases) {
        std::string host;
        int rc = plat::FindProgram(c.token, c.workDir, host);
        if (c.found.empty()) {
            EXPECT_EQ(rc, -1) << c.token;
            continue;
        }
        ASSERT_EQ(rc, 0) << c.token;
        // Both sides are resolved first, since the same program may be reached through a linked
        // directory.
        EXPECT_EQ(std::filesystem::canonical(host), std::filesystem::canonical(c.found)) << c.token;
    }

    // An unquoted path with a blank fails; quoted, it runs.
    plat::RunResult result;
    // Splitting at the blank leaves C:\Program as the program, and no longer piece of the line is
    // tried after that.
    EXPECT_EQ(plat::RunProcess(plat::SplitCommandLine(R"(C:\Program Files\spaced.exe exit 4)"),
                               plat::RunOptions(), &result), -1);
    EXPECT_EQ(plat::RunProcess(plat::SplitCommandLine(R"("C:\Program Files\spaced.exe" exit 4)"),
                               plat::RunOptions(), &result), 0);
    EXPECT_EQ(result.exitCode, 4);
}

TEST_F(PlatProcess, WithoutWaitReturnsAtOnce)
{
    auto start = std::chrono::steady_clock::now();
    plat::RunOptions opt;
    opt.wait = false;
    ASSERT_EQ(plat::RunProcess({TestChildPath(), "sleep", "3000"}, opt, nullptr), 0);
    std::string file = machine.Host("C:\\nowait.txt");
    ASSERT_EQ(plat::RunProcess({TestChildPath(), "-o", file, "args", "ran"}, opt, nullptr), 0);
    // A daemon the child leaves behind holding the output pipe does not
    // hold up the wait either.
    Run({TestChildPath(), "daemon", "3000"});
    // Both sleepers last 3000 ms, so waiting for either one, or for the end of the daemon's
    // output, would break this limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));

    std::string text;
    // Nobody waited for the second child, so its file may be absent or still empty. Up to 250
    // tries 20 ms apart allow it about 5 seconds.
    for (int i = 0; i < 250 && text != "ran\n"; ++i) {
        usleep(20000);
        std::FILE* f = std::fopen(file.c_str(), "r");
        if (!f)
            continue;
        char buf[64] = {};
        text.assign(buf, std::fread(buf, 1, sizeof buf - 1, f));
        std::fclose(f);
    }
    EXPECT_EQ(text, "ran\n");
}

TEST_F(PlatProcess, POpenReadsAndWrites)
{
    std::string line = std::string(TestChildPath()) + " args one \"two three\"";
    FILE* r = plat::POpen(line.c_str(), "r");
    ASSERT_NE(r, nullptr);
    char buf[64] = {};
    std::string text(buf, std::fread(buf, 1, sizeof buf - 1, r));
    EXPECT_EQ(text, "one\ntwo three\n");
    EXPECT_EQ(plat::PClose(r), 0);

    std::string file = machine.Host("C:\\cat.txt");
    line = std::string(TestChildPath()) + " -o " + file + " cat";
    FILE* w = plat::POpen(line.c_str(), "wb");
    ASSERT_NE(w, nullptr);
    std::fputs("hello", w);
    // Has to come before the file is read: closing flushes the buffered text, gives the child its
    // end of input and waits for it to finish.
    EXPECT_EQ(plat::PClose(w), 0);
    std::FILE* f = std::fopen(file.c_str(), "r");
    ASSERT_NE(f, nullptr);
    text.assign(buf, std::fread(buf, 1, sizeof buf - 1, f));
    std::fclose(f);
    EXPECT_EQ(text, "hello");

    line = std::string(TestChildPath()) + " exit 5";
    FILE* e = plat::POpen(line.c_str(), "r");
    ASSERT_NE(e, nullptr);
    // This is the plain exit code, not the wait status that the host's pclose returns, which would
    // be 5 * 256 = 1280.
    EXPECT_EQ(plat::PClose(e), 5);

    EXPECT_EQ(plat::POpen("nothing-by-this-name", "r"), nullptr);
    EXPECT_EQ(plat::POpen(line.c_str(), "rw"), nullptr);
    // stdout did not come from POpen, so there is no child to wait for and the call is refused.
    EXPECT_EQ(plat::PClose(stdout), -1);
}

} // namespace
