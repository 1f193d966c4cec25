/*
 * Checks copying between files and open streams on the drives of a simulated machine, which the
 * fixture provides together with Put, Get and Exists. Most tests place a source, run one of the
 * copy functions and compare both the result code and the bytes that arrived. The failure cases
 * separate bad arguments, an unreadable source, a destination that cannot be opened and one that
 * runs full. Two tests depend on control outside the copy: another thread that releases a held
 * destination, and a callback that can stop the copy between pieces.
 */
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "cccopy.h"
#include "ccsharedopen.h"
#include "machinefiles.h"

namespace {

class CcCopy : public MachineFiles {};

TEST_F(CcCopy, CopiesWholeFilesAndMakesParents)
{
    std::string data;
    // Since 7 and 256 share no factor, i * 7 runs through all 256 byte values, including zero, CR
    // and LF, so any text translation or stop at a zero byte would show.
    for (int i = 0; i < 10000; ++i)
        data += static_cast<char>(i * 7);
    Put("C:\\src.bin", data);
    Put("C:\\empty", "");
    EXPECT_EQ(CcCopyFile("C:\\src.bin", "C:\\out\\deep\\copy.bin", CC_COPY_BINARY), CC_OK);
    EXPECT_EQ(Get("C:\\out\\deep\\copy.bin"), data);
    EXPECT_EQ(CcCopyFile("C:\\empty", "C:\\e2", CC_COPY_TEXT), CC_OK);
    EXPECT_EQ(Get("C:\\e2"), "");
    // An existing destination is replaced, not merged.
    Put("C:\\dst", std::string(20000, 'z'));
    EXPECT_EQ(CcCopyFile("C:\\src.bin", "C:\\dst", CC_COPY_BINARY), CC_OK);
    EXPECT_EQ(Get("C:\\dst"), data);
}

TEST_F(CcCopy, Limits)
{
    std::string data(9000, 'd');
    // Different bytes on both sides of offset 4096 expose a limit that is off by one: 4096 must
    // end in 'A' and 4097 in 'B'.
    data[4095] = 'A';
    data[4096] = 'B';
    Put("C:\\src", data);
    const uint64_t limits[] = {0, 1, 4095, 4096, 4097, 8192, 9000, 9001};
    // Limit 0 means an empty copy, not an unlimited one, and 9001 goes past the end of the source
    // and still succeeds with 9000 bytes.
    for (uint64_t limit : limits) {
        EXPECT_EQ(CcCopyFile("C:\\src", "C:\\dst", CC_COPY_BINARY, limit), CC_OK) << limit;
        EXPECT_EQ(Get("C:\\dst"), data.substr(0, limit)) << limit;
    }
}

TEST_F(CcCopy, ArgumentsAndOpenFailures)
{
    Put("C:\\src", "abc");
    Put("C:\\file", "x");
    // Both streams stay open through the refused calls. The copies at the end of the test then
    // show that none of those calls wrote to out or consumed anything from in.
    FILE* out = plat::FOpen("C:\\out", "wb");
    ASSERT_NE(out, nullptr);
    FILE* in = plat::FOpen("C:\\src", "rb");
    ASSERT_NE(in, nullptr);

    EXPECT_EQ(CcCopyFile("C:\\src", "C:\\dst", 600), CC_ERR_BAD_ARGUMENT);
    EXPECT_EQ(CcCopyFile("", "C:\\dst", CC_COPY_BINARY), CC_ERR_BAD_ARGUMENT);
    EXPECT_EQ(CcCopyFile("C:\\src", nullptr, CC_COPY_BINARY), CC_ERR_BAD_ARGUMENT);
    EXPECT_EQ(CcCopyStream(nullptr, out, CC_COPY_BINARY), CC_ERR_BAD_ARGUMENT);
    EXPECT_EQ(CcCopyStreamToFile(in, "", CC_COPY_BINARY), CC_ERR_BAD_ARGUMENT);
    EXPECT_EQ(CcCopyStreamToFile(in, "C:\\dst", 603), CC_ERR_BAD_ARGUMENT);
    EXPECT_EQ(CcCopyFileToStream("C:\\src", nullptr, CC_COPY_BINARY), CC_ERR_BAD_ARGUMENT);

    // A missing source fails at once, without waiting out the retries.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CcCopyFile("C:\\none", "C:\\dst", CC_COPY_BINARY), CC_ERR_SOURCE);
    EXPECT_EQ(CcCopyFileToStream("C:\\none", out, CC_COPY_BINARY), CC_ERR_SOURCE);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // Neither the refused arguments nor the missing source may leave an empty destination behind.
    EXPECT_FALSE(Exists("C:\\dst"));
    // A target under a regular file can never be opened.
    EXPECT_EQ(CcCopyFile("C:\\src", "C:\\file\\dst", CC_COPY_BINARY), CC_ERR_OPEN_DEST);
    EXPECT_EQ(CcCopyStreamToFile(in, "C:\\file\\dst", CC_COPY_BINARY), CC_ERR_OPEN_DEST);

    EXPECT_EQ(CcCopyFileToStream("C:\\src", out, CC_COPY_BINARY), CC_OK);
    // Closing flushes the stream buffer; before that, Get might not see the copied bytes.
    std::fclose(out);
    EXPECT_EQ(Get("C:\\out"), "abc");
    EXPECT_EQ(CcCopyStreamToFile(in, "C:\\dst", CC_COPY_BINARY), CC_OK);
    std::fclose(in);
    EXPECT_EQ(Get("C:\\dst"), "abc");
}

TEST_F(CcCopy, AFullDriveIsAFailedCopy)
{
    std::string data(50000, 'f');
    ASSERT_NO_FATAL_FAILURE(Put("C:\\src", data));
    // Room for the source and part of the copy only.
    machine.SetDriveSize('C', 70000);
    // The source takes 50000 of the 70000 bytes, so the copy runs out of room after about 20000.
    EXPECT_EQ(CcCopyFile("C:\\src", "C:\\dst", CC_COPY_BINARY), CC_ERR_SHORT_WRITE);
    // Small enough to stay in the stream buffer until the copy ends.
    machine.SetDriveSize('C', 0);
    Put("C:\\small", "0123456789");
    machine.SetDriveSize('C', 50005);
    // The two sources alone hold 50010 bytes, more than the drive's 50005. Ten bytes fit into the
    // stream buffer, so the error appears only when it is flushed, and the result has to take that
    // flush into account.
    EXPECT_EQ(CcCopyFile("C:\\small", "C:\\dst2", CC_COPY_BINARY), CC_ERR_SHORT_WRITE);
}

TEST_F(CcCopy, AReadErrorIsNotACompleteCopy)
{
    // A stream opened for writing only fails every read.
    FILE* writeOnly = plat::FOpen("C:\\w", "wb");
    FILE* out = plat::FOpen("C:\\out", "wb");
    ASSERT_NE(writeOnly, nullptr);
    ASSERT_NE(out, nullptr);
    // A failed read delivers no bytes, just like the end of a file, so the copy has to tell the
    // two apart to avoid reporting success.
    EXPECT_EQ(CcCopyStream(writeOnly, out, CC_COPY_BINARY), CC_ERR_SOURCE);
    std::fclose(writeOnly);
    std::fclose(out);
}

TEST_F(CcCopy, TheDestinationIsHeldWithSharingDenied)
{
    Put("C:\\src", "abc");
    Put("C:\\dst", "old");
    // _SH_DENYWR keeps writers out, so the copy cannot open its destination until the holder is
    // closed.
    FILE* holder = OpenFileRetry("C:\\dst", "rb", _SH_DENYWR, 0);
    ASSERT_NE(holder, nullptr);
    // The copy waits up to 5000 ms; release the file before then.
    std::thread releaser([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::fclose(holder);
    });
    EXPECT_EQ(CcCopyFile("C:\\src", "C:\\dst", CC_COPY_BINARY), CC_OK);
    // A std::thread must be joined before it is destroyed, or the program is terminated.
    releaser.join();
    EXPECT_EQ(Get("C:\\dst"), "abc");
}

} // namespace

TEST_F(CcCopy, AskedBetweenPiecesStopsWhereItIsTold)
{
    // Three full pieces and a rest of 10 bytes make four writes with three gaps, hence three
    // questions when nothing stops the copy.
    constexpr size_t kPiece = 64 * 1024;
    std::string data(3 * kPiece + 10, 'p');
    Put("C:\\src", data);
    // The answer false at the nth question; 0 never.
    const struct {
        int stopAt;
        int32_t result;
        size_t copied;
        int asked;
    } cases[] = {{0, CC_OK, data.size(), 3}, {1, CC_ERR_STOPPED, kPiece, 1}, {3, CC_ERR_STOPPED, 3 * kPiece, 3}};
    for (const auto& c : cases) {
        FILE* out = plat::FOpen("C:\\dst", "wb");
        ASSERT_NE(out, nullptr);
        int asked = 0;
        // The counter is raised before the comparison, so it starts at 1 and never equals a stopAt
        // of 0. With stopAt 3, three pieces are written and the last 10 bytes are missing.
        EXPECT_EQ(CcCopyFileToStream("C:\\src", out, CC_COPY_BINARY, [&] { return ++asked != c.stopAt; }), c.result)
            << c.stopAt;
        std::fclose(out);
        EXPECT_EQ(asked, c.asked) << c.stopAt;
        EXPECT_EQ(Get("C:\\dst").size(), c.copied) << c.stopAt;
    }
}
