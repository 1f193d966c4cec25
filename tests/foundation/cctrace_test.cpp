#include <gtest/gtest.h>

#include <cerrno>
#include <regex>
#include <string>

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
        ASSERT_EQ(Start(), 1);
    }
    void Categories(const std::string& lines)
    {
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
    TraceWriteCategoryOutputs("two", CC_TRACE_DEBUGGER | CC_TRACE_STDOUT);
    const std::string ini = Get(kProgramIni);
    EXPECT_NE(ini.find("all=log;stdout;popup;debugger;syslog\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("two=stdout;debugger\n"), std::string::npos) << ini;
}

TEST_F(TraceTest, TraceLinesReachTheLogWithTheirHeader)
{
    Categories("net=log\n");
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
    Categories("net=log\nquiet=bogus\n");
    Trace("quiet", "a.cpp", 1, "x\n");
    TraceSetTracesEnabled(0);
    Trace("net", "a.cpp", 1, "x\n");
    EXPECT_EQ(Get(kLog), "<missing>");
}

TEST_F(TraceTest, StdoutAndTheLastErrorKept)
{
    Categories("net=stdout\n");
    errno = EDOM;
    ::testing::internal::CaptureStdout();
    Trace("net", "a.cpp", 3, "hello %s\n", "world");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "(       a.cpp:3   )[net     ] hello world\n");
    EXPECT_EQ(errno, EDOM);
}

TEST_F(TraceTest, ALogThatCannotBeOpenedStopsTheLine)
{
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

TEST_F(TraceTest, PopupsGoToStandardErrorAndAnswerYes)
{
    Categories("assert=popup\nnet=popup;debugger\n");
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
    // Both boxes answered Yes: the site is ignored from now on.
    EXPECT_EQ(ignore, 1);

    ::testing::internal::CaptureStderr();
    Trace("net", "a.cpp", 6, "shown\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "(       a.cpp:6   )[net     ] shown\n"
              "[Trace Message] (       a.cpp:6   )[net     ] shown\n\n");
}

} // namespace
