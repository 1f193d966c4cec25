#include "ccsharedopen.h"
#include "elapsed.h"
#include "testdir.h"

#include <chrono>
#include <thread>

namespace {

class SharedOpen : public TestDir {};

}  // namespace

TEST_F(SharedOpen, OnceGivesCodes)
{
    std::string file = Path("f.ini");
    int code = 99;
    EXPECT_EQ(OpenFileOnce("", "r", _SH_DENYNO, &code), nullptr);
    EXPECT_EQ(OpenFileOnce(file.c_str(), "", _SH_DENYNO, &code), nullptr);
    EXPECT_EQ(OpenFileOnce(nullptr, "r", _SH_DENYNO, &code), nullptr);
    EXPECT_EQ(code, 99);  // no code for bad arguments
    EXPECT_EQ(OpenFileOnce(file.c_str(), "w", _SH_DENYNO, nullptr), nullptr);

    EXPECT_EQ(OpenFileOnce(file.c_str(), "r", _SH_DENYNO, &code), nullptr);
    EXPECT_EQ(code, CC_OPEN_FAILED);  // missing
    EXPECT_EQ(OpenFileOnce(file.c_str(), "w", 0x99, &code), nullptr);
    EXPECT_EQ(code, CC_OPEN_FAILED);  // unknown share flag

    FILE* writer = OpenFileOnce(file.c_str(), "w", _SH_DENYRW, &code);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(code, CC_OPEN_OK);
    // Every share mode meets the writer's deny-all, also inside one process.
    for (int flag : {_SH_DENYWR, _SH_DENYRW, _SH_DENYRD}) {
        EXPECT_EQ(OpenFileOnce(file.c_str(), "r", flag, &code), nullptr) << flag;
        EXPECT_EQ(code, CC_OPEN_SHARING_VIOLATION) << flag;
    }
    std::fclose(writer);

    // Readers denying writers share the file with each other, not with a writer.
    FILE* r1 = OpenFileOnce(file.c_str(), "r", _SH_DENYWR, &code);
    FILE* r2 = OpenFileOnce(file.c_str(), "r", _SH_DENYWR, &code);
    EXPECT_NE(r1, nullptr);
    EXPECT_NE(r2, nullptr);
    EXPECT_EQ(OpenFileOnce(file.c_str(), "w", _SH_DENYRW, &code), nullptr);
    EXPECT_EQ(code, CC_OPEN_SHARING_VIOLATION);
    if (r1)
        std::fclose(r1);
    if (r2)
        std::fclose(r2);
}

TEST_F(SharedOpen, RetryWaitsOutAViolationOnlyForItsTimeout)
{
    std::string file = Path("f.ini");
    int code = 0;
    FILE* holder = OpenFileOnce(file.c_str(), "w", _SH_DENYRW, &code);
    ASSERT_NE(holder, nullptr);

    struct Case {
        uint32_t timeout;
        long minMs;
        long maxMs;
    } cases[] = {
        {0, 0, 99},       // one try, no pause
        {50, 50, 200},    // one try, one 50 ms pause, no try after it
        {250, 250, 450},  // pauses of 100, 100 and 50
    };
    for (const Case& c : cases) {
        auto start = TestClock::now();
        EXPECT_EQ(OpenFileRetry(file.c_str(), "r", _SH_DENYWR, c.timeout), nullptr);
        long ms = MsSince(start);
        EXPECT_GE(ms, c.minMs) << c.timeout;
        EXPECT_LE(ms, c.maxMs) << c.timeout;
    }

    // A holder that lets go within the timeout: the next try succeeds.
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        std::fclose(holder);
    });
    auto start = TestClock::now();
    FILE* reader = OpenFileRetry(file.c_str(), "r", _SH_DENYWR, 5000);
    long ms = MsSince(start);
    release.join();
    ASSERT_NE(reader, nullptr);
    EXPECT_GE(ms, 250);
    EXPECT_LE(ms, 1500);
    std::fclose(reader);
}

TEST_F(SharedOpen, RetryGivesUpAtOnceOnOtherFailures)
{
    auto start = TestClock::now();
    EXPECT_EQ(OpenFileRetry(Path("missing/f.ini").c_str(), "w", _SH_DENYRW, 5000), nullptr);
    EXPECT_EQ(OpenFileRetry("", "w", _SH_DENYRW, 5000), nullptr);
    EXPECT_EQ(OpenFileRetry(Path("f").c_str(), nullptr, _SH_DENYRW, 5000), nullptr);
    EXPECT_LT(MsSince(start), 500);
}
