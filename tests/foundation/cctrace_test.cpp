/*
 * Checks the tracing functions through what reaches the log file, standard output, standard error
 * and the ini file. A test first writes an ini file that maps category names to outputs, then
 * traces or asserts and compares the text. Popups appear as questions on standard error with
 * answers read from standard input, so they are tested once without a terminal and once in a
 * forked child attached to a pseudo-terminal. There the child's exit code carries the result back
 * to the parent.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "cctrace.h"
#include "cctracesettings.h"
#include "libmachine.h"

namespace {

const char* const kProgramIni = "C:\\dist\\kvtrace.ini";
const char* const kLog = "C:\\dist\\kvtrace.log";

class TraceTest : public LibMachine {
protected:
    void SetUp() override
    {
        LibMachine::SetUp();
        // A failed assertion in SetUp makes GoogleTest skip the test body, so no test runs on a
        // library that did not start.
        ASSERT_EQ(Start(), 1);
    }
    void Categories(const std::string& lines)
    {
        // The given lines end up below the categories heading, so each needs the form name=value
        // with its own newline.
        Put(kProgramIni, "[Trace Settings]\nassertsEnabled=on\ntracesEnabled=on\ntraceLogfile=" +
                             std::string(kLog) + "\n[Trace Categories]\n" + lines);
    }
};

struct OutputsCase {
    const char* value;  // null: no key
    uint32_t flags;
    const char* written;  // the value afterwards
};

class TraceOutputs : public TraceTest, public ::testing::WithParamInterface<OutputsCase> {};

// Names are matched without regard to case and unknown ones are skipped, so "bogus" alone yields
// no output and stays as it is. A missing key, or a list containing "on", yields the log and is
// written back as "log".
TEST_P(TraceOutputs, ReadsTheListAndWritesLogForAMissingKey)
{
    const OutputsCase& c = GetParam();
    Categories(c.value ? std::string("net=") + c.value + "\n" : "");
    EXPECT_EQ(TraceCategoryOutputs("net"), c.flags);
    EXPECT_NE(Get(kProgramIni).find(std::string("net=") + c.written + "\n"), std::string::npos)
        << Get(kProgramIni);
}

INSTANTIATE_TEST_SUITE_P(
    Values, TraceOutputs,
    ::testing::Values(OutputsCase{"stdout;bogus;debugger", CC_TRACE_STDOUT | CC_TRACE_DEBUGGER,
                                  "stdout;bogus;debugger"},
                      OutputsCase{"LOG;Popup;syslog", CC_TRACE_LOG | CC_TRACE_POPUP | CC_TRACE_SYSLOG,
                                  "LOG;Popup;syslog"},
                      OutputsCase{nullptr, CC_TRACE_LOG, "log"},
                      OutputsCase{"stdout;on;popup", CC_TRACE_LOG, "log"},
                      OutputsCase{"bogus", 0, "bogus"}));

TEST_F(TraceTest, WritesTheOutputsInTheirOrder)
{
    TraceWriteCategoryOutputs("all", 0x7F);
    // Combined flags carry no order, so the names come out in the fixed order of the writer:
    // stdout before debugger, although debugger is named first here.
    TraceWriteCategoryOutputs("two", CC_TRACE_DEBUGGER | CC_TRACE_STDOUT);
    const std::string ini = Get(kProgramIni);
    EXPECT_NE(ini.find("all=log;stdout;popup;debugger;syslog\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("two=stdout;debugger\n"), std::string::npos) << ini;
}

TEST_F(TraceTest, TraceLinesReachTheLogWithTheirHeader)
{
    Categories("net=log\n");
    // The header shows the file name without its directory, right-aligned and cut to 12
    // characters, then the line padded to 4 and the category padded to 8. The next call shows that
    // backslashes separate directories too.
    Trace("net", "/src/averyveryverylongname.cpp", 42, "value %d\n", 7);
    Trace("net", "C:\\src\\ab.cpp", 7, "%s\n", "short");
    // A '%' in a name is text, and the arguments stay the message's.
    Trace("net", "/src/100%d.cpp", 1, "%s\n", "pct");
    EXPECT_EQ(Get(kLog), "(averyveryver:42  )[net     ] value 7\n"
                         "(      ab.cpp:7   )[net     ] short\n"
                         "(   100%d.cpp:1   )[net     ] pct\n");
}

TEST_F(TraceTest, NothingWhileTracesAreOffOrWithoutOutputs)
{
    // quiet needs an entry of its own with no valid output, since a missing key would be turned
    // into "log".
    Categories("net=log\nquiet=bogus\n");
    Trace("quiet", "a.cpp", 1, "x\n");
    TraceSetTracesEnabled(0);
    Trace("net", "a.cpp", 1, "x\n");
    EXPECT_EQ(Get(kLog), "<missing>");
}

TEST_F(TraceTest, StdoutAndTheLastErrorKept)
{
    Categories("net=stdout\n");
    // Tracing may be called between a failure and the check of errno, so the value set here has to
    // survive the call.
    errno = EDOM;
    ::testing::internal::CaptureStdout();
    Trace("net", "a.cpp", 3, "hello %s\n", "world");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "(       a.cpp:3   )[net     ] hello world\n");
    EXPECT_EQ(errno, EDOM);
}

TEST_F(TraceTest, ALogThatCannotBeOpenedStopsTheLine)
{
    // The log comes before stdout in the order of outputs; when it cannot be opened, the outputs
    // after it get nothing either.
    Categories("net=log;stdout\n");
    TraceSetLogPath("C:\\no\\such\\dir\\trace.log");
    ::testing::internal::CaptureStdout();
    Trace("net", "a.cpp", 3, "lost\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(TraceTest, AssertionReportsCarryTheTimeStamp)
{
    Categories("assert=log\n");
    int ignore = 0;
    int busy = 0;
    TraceAssert("x > 0", "C:\\src\\main.cpp", 12, &ignore, &busy);
    EXPECT_EQ(busy, 0);
    // The time stamp varies, so only its shape is compared. The pattern has to match the whole
    // log, hence the second check below also proves that the four calls before it added no line.
    const std::regex line(
        "\\(    main\\.cpp:12  \\)\\[assert  \\] x > 0 failed assertion "
        "\\([A-Z][a-z]{2} [A-Z][a-z]{2} [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\)\r\n");
    EXPECT_TRUE(std::regex_match(Get(kLog), line)) << Get(kLog);

    // An ignored or busy site reports nothing.
    ignore = 1;
    TraceAssert("y", "a.cpp", 1, &ignore, &busy);
    ignore = 0;
    busy = 1;
    TraceAssert("z", "a.cpp", 1, &ignore, &busy);
    TraceSetAssertsEnabled(0);
    TraceAssert("w", "a.cpp", 1, nullptr, nullptr);
    EXPECT_TRUE(std::regex_match(Get(kLog), line)) << Get(kLog);
}

// Standard input from /dev/null while the object lives: no terminal.
class NoTerminalInput {
public:
    // Keeps a duplicate of the original descriptor, because the dup2 below closes the one it
    // replaces.
    NoTerminalInput() : saved_(dup(STDIN_FILENO))
    {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        // Descriptor 0 now refers to /dev/null by itself, so the extra one can go.
        close(null);
    }
    ~NoTerminalInput()
    {
        dup2(saved_, STDIN_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

TEST_F(TraceTest, PopupsGoToStandardErrorAndAnswerYesWithoutATerminal)
{
    Categories("assert=popup\nnet=popup;debugger\n");
    // Must exist before the assertion is raised; otherwise a run started from a terminal would
    // stop and wait for an answer.
    NoTerminalInput noTerminal;
    int ignore = 0;
    ::testing::internal::CaptureStderr();
    TraceAssert("ok()", "a.cpp", 5, &ignore, nullptr);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[Assertion Failed] (       a.cpp:5   )[assert  ] ok() failed assertion ("),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("[No] will exit the program.\r\n[Cancel] will BREAK in order to debug the "
                       "program.\n"),
              std::string::npos);
    EXPECT_NE(err.find("[Assertion Failed] Ignore this assertion the next timeit occurs"),
              std::string::npos);
    // Nobody could answer: both boxes took Yes, the site is ignored from now on.
    EXPECT_EQ(ignore, 1);

    ::testing::internal::CaptureStderr();
    // Both outputs write to standard error here, and the plain line is expected ahead of the one
    // titled [Trace Message].
    Trace("net", "a.cpp", 6, "shown\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "(       a.cpp:6   )[net     ] shown\n"
              "[Trace Message] (       a.cpp:6   )[net     ] shown\n\n");
}

struct TerminalRun {
    // It is 1 when the answer No ended the program, and stays -1 when no terminal could be opened
    // or the child had to be killed.
    int exitCode = -1;  // 10 + the ignore flag when the program went on
    std::string screen;
};

// An assertion reported by a child whose standard input and error are a
// terminal on which typed has been entered.
TerminalRun AssertOnTerminal(const std::string& typed, bool unattended)
{
    TerminalRun run;
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return run;
    const pid_t pid = fork();
    if (pid == 0) {
        close(master);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDERR_FILENO);
        close(slave);
        // Set in the child only, so the choice does not carry over into the parent's later tests.
        TraceSetUnattended(unattended ? 1 : 0);
        int ignore = 0;
        TraceAssert("ok()", "a.cpp", 5, &ignore, nullptr);
        // _exit skips exit handlers and the flushing of inherited buffers, which belong to the
        // parent's test run.
        _exit(10 + ignore);
    }
    // The parent must give up its own copy, or the terminal would remain open after the child ends
    // and the loop below would wait for its full time limit.
    close(slave);
    // The terminal holds the typed lines until the child reads them, so it does not matter whether
    // the child has already asked.
    if (write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
        ADD_FAILURE() << "typing failed";
    char buffer[4096];
    pollfd p = {master, POLLIN, 0};
    // The child closes the terminal when it ends; a child that still reads
    // after 30 s waits for an answer it was never given.
    while (poll(&p, 1, 30000) > 0) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        // On Linux, reading the master fails once the last slave descriptor is closed, so an error
        // here is the normal end.
        if (n <= 0)
            break;
        run.screen.append(buffer, static_cast<size_t>(n));
    }
    // The child remains a zombie until waitpid, so the process number cannot have been reused. For
    // a child that has already exited the signal changes nothing; one still waiting is killed and
    // reported as -1.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct AnswerCase {
    const char* typed;
    bool unattended;
    int exitCode;
    int prompts;  // how often the boxes asked
};

class TraceAnswers : public TraceTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(TraceAnswers, ThePersonAtTheTerminalAnswers)
{
    const AnswerCase& c = GetParam();
    Categories("assert=popup\n");
    const TerminalRun run = AssertOnTerminal(c.typed, c.unattended);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.screen;
    size_t prompts = 0;
    // The search text stops before the bracket closes, so it counts prompts both with and without
    // a Cancel choice.
    for (size_t at = run.screen.find("[Yes/No"); at != std::string::npos; at = run.screen.find("[Yes/No", at + 1))
        ++prompts;
    EXPECT_EQ(prompts, static_cast<size_t>(c.prompts)) << run.screen;
    EXPECT_NE(run.screen.find("[Assertion Failed]"), std::string::npos) << run.screen;
}

// The first box decides whether the program goes on, the second whether the site is ignored from
// then on. For "y\nc\nn\n", y passes the first box, c is refused by the second, which asks again,
// and n leaves the flag at 0: exit code 10 after three prompts.
INSTANTIATE_TEST_SUITE_P(
    Cases, TraceAnswers,
    ::testing::Values(
        AnswerCase{"n\n", false, 1, 1},           // No ends the process
        AnswerCase{"YES\ny\n", false, 11, 2},    // continue, ignore from now on
        AnswerCase{"y\nno\n", false, 10, 2},     // continue, ask again next time
        AnswerCase{"maybe\nc\n", false, 10, 2},  // asked again; Cancel goes on
        AnswerCase{"\n", false, 10, 1},           // Enter: the default button, Cancel
        AnswerCase{"y\nc\nn\n", false, 10, 3},  // the second box has no Cancel
        AnswerCase{"\x04", false, 11, 2},         // input ended: nobody answers, Yes
        AnswerCase{"n\n", true, 11, 0}));         // an unattended run never asks

} // namespace
