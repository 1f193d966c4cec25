/*
 * Exercises the cached INI reader and writer against real files on a simulated drive. A test puts
 * a file in place, calls the CcIni functions with its Windows path, then compares the returned
 * values and the exact bytes on disk. Reads and writes go through one shared cache, which notices
 * files changed from outside, keeps changes it could not save, and can be frozen for a single
 * file. Because of that cache, several tests depend on call order: a read primes it, a flush or
 * clear pushes it to disk, and a later read may come from memory.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ccprofile.h"
#include "ccstring.h"
#include "ccstringlist.h"
#include "initestfiles.h"

namespace {

class CcProfile : public IniFiles {
protected:
    // Returns the text read; the optional length receives the function's own result, so that a
    // test can check both from one call.
    std::string ReadString(const char* section, const char* key, const char* def,
                           int32_t* length = nullptr)
    {
        CcString out;
        int32_t n = CcIniReadString(section, key, def, out, file_.c_str());
        if (length != nullptr)
            *length = n;
        return out.GetBuffer();
    }
    // Adds up the sizes of the regular files on drive C, leaving out links so that no file counts
    // twice through one. FailingSaveKeepsTheFileIntact sets its drive limit relative to this sum.
    uint64_t DriveUsed() const
    {
        uint64_t used = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(machine_.Host("C:\\")))
            if (e.is_regular_file() && !e.is_symlink())
                used += e.file_size();
        return used;
    }

    // The Windows path of the file that tests create with Put("p.ini", ...).
    std::string file_ = Win("p.ini");
};

// The whole rewrite: comments, blank and odd lines go, sections are
// lower-cased and sorted, keys sorted by their lower-cased names and spelled
// as last written, values kept with their inner blanks, "\n" line ends.
TEST_F(CcProfile, RewritesTheFileExactly)
{
    Put("p.ini",
        "; settings of the product\r\n"
        "stray=line\r\n"
        "[Zeta]\r\n"
        "b = 2\r\n"
        "A=1\r\n"
        "\r\n"
        "[Alpha]\r\n"
        "  Name = KV Quorvane   \r\n"
        "Path=C:\\Program Files\\KV Quorvane\r\n"
        "# a comment\r\n"
        "[ZETA]\r\n"
        "c=dropped: repeated header\r\n"
        "[Old]\r\n"
        "x=1\r\n"
        "[Mid]\r\n"
        "keep=me\r\n"
        "gone=soon\r\n");
    const char* f = file_.c_str();
    // Names match without regard to case, so this replaces the value of Name, and the key takes
    // the new spelling NAME.
    EXPECT_EQ(CcIniWriteString("alpha", "NAME", "KV Quorvane 6.5", f), 1);
    // A null value deletes one key; a null key together with a null value, as on the next line,
    // deletes the whole section.
    EXPECT_EQ(CcIniWriteString("Mid", "gone", nullptr, f), 1);
    EXPECT_EQ(CcIniWriteString("old", nullptr, nullptr, f), 1);
    EXPECT_EQ(CcIniWriteString("New Section", "Port", "8000", f), 1);
    EXPECT_EQ(CcIniWriteInt("zeta", "a", -3, f), 1);
    EXPECT_EQ(Get("p.ini"),
              "[alpha]\n"
              "NAME=KV Quorvane 6.5\n"
              "Path=C:\\Program Files\\KV Quorvane\n"
              "\n"
              "[mid]\n"
              "keep=me\n"
              "\n"
              "[new section]\n"
              "Port=8000\n"
              "\n"
              "[zeta]\n"
              "a=-3\n"
              "b=2\n"
              "\n");
    // No temporary file may stay behind in the directory after the saves.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"p.ini"}));
}

TEST_F(CcProfile, OneWriteIntoAMissingFile)
{
    EXPECT_EQ(CcIniWriteString("Net", "Port", "8000", file_.c_str()), 1);
    EXPECT_EQ(Get("p.ini"), "[net]\nPort=8000\n\n");
}

TEST_F(CcProfile, RefusedEntriesWriteNothing)
{
    Put("p.ini", "[hkey_local_machine]\nQVXROOT=C:\\KVQ\n");
    const char* f = file_.c_str();
    // Written as it stands, this value would spill onto a second line and read back as a new
    // QVXROOT entry. A key such as [x] would likewise look like a section header, and a value
    // without a key has no place to go.
    EXPECT_EQ(CcIniWriteString("hkey_local_machine", "Z", "x\r\nQVXROOT=C:\\evil", f), 0);
    EXPECT_EQ(CcIniWriteString("hkey_local_machine", "[x]", "1", f), 0);
    EXPECT_EQ(CcIniWriteString("hkey_local_machine", nullptr, "1", f), 0);
    // The text lacks the blank line that a save puts after a section, so equality also shows that
    // the file was not rewritten.
    EXPECT_EQ(Get("p.ini"), "[hkey_local_machine]\nQVXROOT=C:\\KVQ\n");
    EXPECT_EQ(ReadString("hkey_local_machine", "qvxroot", "__THUH_DEFAWLT__"), "C:\\KVQ");
}

// The cache must see a file that another writer replaced, even within the
// same second and at the same size, or a later write would put the old
// content back over the new file.
TEST_F(CcProfile, SeesAFileReplacedWithinTheSameSecond)
{
    Put("p.ini", "[httpd settings]\nPortNumber=8000\nVersion=old\n");
    const char* f = file_.c_str();
    // This read loads the file into the cache; without it the later reads would have no old
    // content to get wrong.
    ASSERT_EQ(ReadString("httpd settings", "version", "-"), "old");
    struct stat before = StatOf("p.ini");

    // Rewritten in place, same size, within the same second.
    Put("p.ini", "[httpd settings]\nPortNumber=8000\nVersion=new\n");
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    // Moves the time by one nanosecond and stays inside the same second, since the remainder turns
    // 999999999 into 0. A cache that compares whole seconds and sizes would miss the change.
    times[1].tv_nsec = (before.st_mtim.tv_nsec + 1) % 1000000000;
    ASSERT_EQ(::utimensat(AT_FDCWD, Host("p.ini").c_str(), times, 0), 0);
    EXPECT_EQ(ReadString("httpd settings", "version", "-"), "new");

    // Replaced by another file of the same size and the very same mtime.
    struct stat now = StatOf("p.ini");
    Put("pkg.ini", "[httpd settings]\nPortNumber=8000\nVersion=pkg\n");
    struct timespec same[2] = {now.st_atim, now.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, Host("pkg.ini").c_str(), same, 0), 0);
    // After the rename, size and modification time equal those of the file the cache knows, so the
    // change has to be noticed by something else, such as the inode number.
    ASSERT_EQ(::rename(Host("pkg.ini").c_str(), Host("p.ini").c_str()), 0);
    // The write must start from the new content: Version=pkg survives below, where a stale cache
    // would have put Version=new back.
    EXPECT_EQ(CcIniWriteInt("httpd settings", "PortNumber", 8080, f), 1);
    EXPECT_EQ(Get("p.ini"), "[httpd settings]\nPortNumber=8080\nVersion=pkg\n\n");
}

// The disk fills up during the save: the old file must stay whole, the
// caller must hear of it, and the change must stay pending until a flush
// can write it.
TEST_F(CcProfile, FailingSaveKeepsTheFileIntact)
{
    const std::string text = "[s]\nfirst=1\n";
    Put("p.ini", text);
    const char* f = file_.c_str();
    ASSERT_EQ(ReadString("s", "first", "-"), "1");
    // Leaves 20 bytes free, while the rewritten file needs 218: 4 for the header, 205 for the big
    // entry with its line end, 8 for first=1 and 1 for the blank line.
    machine_.SetDriveSize('C', DriveUsed() + 20);
    const std::string big(200, 'x');
    EXPECT_EQ(CcIniWriteString("s", "big", big.c_str(), f), 0);
    EXPECT_EQ(Get("p.ini"), text);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"p.ini"}));
    EXPECT_FALSE(CcIniFlush(f));
    // The unsaved value is served from memory although the file still holds the old text.
    EXPECT_EQ(ReadString("s", "big", "-"), big);

    // Size 0 lifts the limit, so the pending change can now be flushed without being written again
    // by the caller.
    machine_.SetDriveSize('C', 0);
    EXPECT_TRUE(CcIniFlush(f));
    EXPECT_EQ(Get("p.ini"), "[s]\nbig=" + big + "\nfirst=1\n\n");
}

TEST_F(CcProfile, ReadsJoinNamesAndItems)
{
    Put("p.ini", "[y]\nb=1\na=2\nlist=a;;b\n[x]\n");
    int32_t n = -1;
    // A null key lists the sorted key names joined by "=", and a null section lists the section
    // names joined by "]". Neither character can be part of the names it separates. The result is
    // the length of the joined text, here 8.
    EXPECT_EQ(ReadString("y", nullptr, "d", &n), "a=b=list");
    EXPECT_EQ(n, 8);
    EXPECT_EQ(ReadString(nullptr, "ignored", "d", &n), "x]y");
    EXPECT_EQ(n, 3);
    EXPECT_EQ(ReadString("y", "list", "d", &n), "a;;b");
    EXPECT_EQ(n, 4);
    EXPECT_EQ(ReadString("y", "missing", "__no_value__", &n), "__no_value__");
    EXPECT_EQ(n, 12);
    // A section without keys gives the default, just like a missing key.
    EXPECT_EQ(ReadString("x", nullptr, "__no_packages__", &n), "__no_packages__");
    EXPECT_EQ(n, 15);

    CcDynStringList list;
    // The result is the length of the raw text, 4 for "a;;b", not the number of items; the empty
    // item between the semicolons is kept.
    EXPECT_EQ(CcIniReadList("y", "list", "d", list, file_.c_str()), 4);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_STREQ(list.GetAt(1), "");
    EXPECT_EQ(CcIniReadList("y", "list", nullptr, list, file_.c_str()), 0);
    EXPECT_EQ(CcIniReadList("y", "list", "d", list, ""), 0);

    // A null default or a null file name is refused before the output is touched, even though the
    // key exists.
    CcString untouched("keep");
    EXPECT_EQ(CcIniReadString("y", "a", nullptr, untouched, file_.c_str()), 0);
    EXPECT_EQ(CcIniReadString("y", "a", "d", untouched, nullptr), 0);
    EXPECT_STREQ(untouched.GetBuffer(), "keep");
}

TEST_F(CcProfile, ReadStringBufTrimsAndCuts)
{
    Put("p.ini", "[s]\nk=  padded value\t \nlong=abcdef\n");
    const char* f = file_.c_str();
    char buf[16];
    EXPECT_EQ(CcIniReadStringBuf("s", "k", "d", buf, sizeof buf, f), 12);
    EXPECT_STREQ(buf, "padded value");
    // The size includes the terminator, so 4 leaves room for three characters, and 1 further below
    // gives an empty string.
    EXPECT_EQ(CcIniReadStringBuf("s", "long", "d", buf, 4, f), 3);
    EXPECT_STREQ(buf, "abc");
    // The default is trimmed like a stored value: its trailing blank is gone and the length is 9.
    EXPECT_EQ(CcIniReadStringBuf("s", "missing", "def value ", buf, sizeof buf, f), 9);
    EXPECT_STREQ(buf, "def value");
    EXPECT_EQ(CcIniReadStringBuf("s", "long", "d", buf, 1, f), 0);
    EXPECT_STREQ(buf, "");

    // Nothing is written for what cannot even hold a terminator.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(CcIniReadStringBuf("s", "long", "d", buf, 0, f), 0);
    EXPECT_EQ(CcIniReadStringBuf("s", "long", nullptr, buf, sizeof buf, f), 0);
    EXPECT_EQ(CcIniReadStringBuf("s", "long", "d", nullptr, sizeof buf, f), 0);
    EXPECT_EQ(CcIniReadStringBuf("s", "long", "d", buf, sizeof buf, ""), 0);
    EXPECT_EQ(buf[0], '#');
}

TEST_F(CcProfile, MultiStringFillsAndCutsTheBlock)
{
    Put("p.ini", "[x]\n[y]\n");
    struct Case {
        int32_t size;
        int32_t result;
        std::string bytes;
    } cases[] = {
        {8, 4, std::string("x\0y\0\0", 5)},
        {6, 4, std::string("x\0y\0\0", 5)},
        {5, 3, std::string("x\0y\0\0", 5)},
        {4, 2, std::string("x\0\0\0", 4)},
        {2, 0, std::string("\0\0", 2)},
    };
    for (const Case& c : cases) {
        char buf[8];
        // The filler makes sure that the nulls compared below were written by the call.
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(CcIniReadMultiString(nullptr, nullptr, "d", buf, c.size, file_.c_str()), c.result)
            << c.size;
        EXPECT_EQ(std::string(buf, c.bytes.size()), c.bytes) << c.size;
    }
    // One byte cannot hold the two closing nulls, so the buffer stays as it was.
    char one[2] = {'#', '#'};
    EXPECT_EQ(CcIniReadMultiString(nullptr, nullptr, "d", one, 1, file_.c_str()), 0);
    EXPECT_EQ(one[0], '#');
    // A null key through ReadStringBuf lists the keys; the default stands
    // in for an empty list.
    char buf[16];
    EXPECT_EQ(CcIniReadStringBuf("x", nullptr, "none", buf, sizeof buf, file_.c_str()), 5);
    EXPECT_EQ(std::string(buf, 6), std::string("none\0\0", 6));
}

TEST_F(CcProfile, ReadIntParsesOrFallsBack)
{
    // Only the key word decides between parsing and the default 5: hexadecimal, signs and leading
    // blanks are accepted, while text, a blank value and a missing key fall back.
    Put("p.ini", "[n]\nhex=0x1F\nneg=-12\npos=+7\nword=abc\nblank= \nlead=  42\n");
    struct Case {
        const char* key;
        int32_t result;
    } cases[] = {{"hex", 31}, {"neg", -12}, {"pos", 7}, {"word", 5}, {"blank", 5},
                 {"lead", 42}, {"missing", 5}};
    for (const Case& c : cases)
        EXPECT_EQ(CcIniReadInt("n", c.key, 5, file_.c_str()), c.result) << c.key;
}

TEST_F(CcProfile, WithoutTheCacheEverythingIsZero)
{
    Put("p.ini", "[s]\nk=v\n");
    // From here on there is no cache to work with: calls report 0 or false, output arguments keep
    // their content, and CcIniReadInt hands back its default of 9.
    CcIniCacheDestroy();
    const char* f = file_.c_str();
    CcString out("keep");
    CcDynStringList list;
    char buf[8] = "#";
    EXPECT_EQ(CcIniWriteString("s", "k", "w", f), 0);
    EXPECT_EQ(CcIniReadString("s", "k", "d", out, f), 0);
    EXPECT_EQ(CcIniReadList("s", "k", "d", list, f), 0);
    EXPECT_EQ(CcIniReadStringBuf("s", "k", "d", buf, sizeof buf, f), 0);
    EXPECT_EQ(CcIniReadInt("s", "k", 9, f), 9);
    EXPECT_FALSE(CcIniFlush(f));
    EXPECT_FALSE(CcIniSetAutoReload(f, true));
    EXPECT_STREQ(out.GetBuffer(), "keep");
    EXPECT_EQ(Get("p.ini"), "[s]\nk=v\n");
    EXPECT_EQ(CcIniCacheCreate(), 1);
    // Creating the cache while it exists also reports 1.
    EXPECT_EQ(CcIniCacheCreate(), 1);
}

TEST_F(CcProfile, FrozenUntilAutoReloadIsSwitchedOn)
{
    Put("p.ini", "[s]\nk=1\n");
    const char* f = file_.c_str();
    // Nothing has read the file yet, so the freeze itself must load it; otherwise the read after
    // the next Put would give 2 instead of 1.
    EXPECT_TRUE(CcIniSetAutoReload(f, false));
    EXPECT_FALSE(CcIniSetAutoReload("", false));
    Put("p.ini", "[s]\nk=2\nadded=by another writer\n");
    EXPECT_EQ(ReadString("s", "k", "-"), "1");
    EXPECT_TRUE(CcIniSetAutoReload(f, true));
    EXPECT_EQ(ReadString("s", "k", "-"), "2");

    // A change to a frozen file waits in memory for the unfreezing flush.
    EXPECT_TRUE(CcIniSetAutoReload(f, false));
    EXPECT_EQ(CcIniWriteString("s", "k", "3", f), 1);
    // The flush reports success for a frozen file but leaves the disk alone; switching auto-reload
    // back on performs the save.
    EXPECT_TRUE(CcIniFlush(f));
    EXPECT_EQ(Get("p.ini"), "[s]\nk=2\nadded=by another writer\n");
    EXPECT_TRUE(CcIniSetAutoReload(f, true));
    EXPECT_EQ(Get("p.ini"), "[s]\nadded=by another writer\nk=3\n\n");
}

TEST_F(CcProfile, NullSectionForcesASaveAndClearAllSavesDirtyFiles)
{
    Put("p.ini", "[s]\nk=1\n");
    const char* f = file_.c_str();
    // All nulls return 0 and still force a save, visible in the added blank line. With a key
    // given, as further below, the result is 1, and the save goes through even while the file is
    // frozen.
    EXPECT_EQ(CcIniWriteString(nullptr, nullptr, nullptr, f), 0);
    EXPECT_EQ(Get("p.ini"), "[s]\nk=1\n\n");

    EXPECT_TRUE(CcIniSetAutoReload(f, false));
    EXPECT_EQ(CcIniWriteString("s", "k", "frozen", f), 1);
    EXPECT_EQ(CcIniWriteString(nullptr, "any", nullptr, f), 1);
    EXPECT_EQ(Get("p.ini"), "[s]\nk=frozen\n\n");

    // Frozen changes are dropped with the cache; others are saved.
    EXPECT_EQ(CcIniWriteString("s", "k", "lost", f), 1);
    const std::string other = Win("q.ini");
    EXPECT_TRUE(CcIniSetAutoReload(other.c_str(), false));
    EXPECT_EQ(CcIniWriteString("s", "k", "kept", other.c_str()), 1);
    // Unfrozen before the clear, q.ini keeps its change, whereas p.ini is still frozen and loses
    // its last one.
    EXPECT_TRUE(CcIniSetAutoReload(other.c_str(), true));
    CcIniClearAll();
    EXPECT_EQ(Get("p.ini"), "[s]\nk=frozen\n\n");
    EXPECT_EQ(Get("q.ini"), "[s]\nk=kept\n\n");
}

TEST_F(CcProfile, ThreadsShareTheCache)
{
    const char* f = file_.c_str();
    std::atomic<int> stored{0};
    std::vector<std::thread> threads;
    // Four threads write 25 distinct keys each into the same section. Every write must return 1,
    // which makes the sum 100; a lost update would show up as a missing key in the count below.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, f, &stored] {
            for (int i = 0; i < 25; ++i) {
                std::string key = "t" + std::to_string(t) + "k" + std::to_string(i);
                stored += CcIniWriteInt("s", key.c_str(), i, f);
                CcIniReadInt("s", key.c_str(), -1, f);
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(stored.load(), 100);
    // Emptying the cache makes the following reads come from the file, so they check what was
    // saved and not what was remembered.
    CcIniClearAll();
    CcDynStringList keys;
    CcIniReadList("s", nullptr, "d", keys, f);
    EXPECT_EQ(keys.Count(), 100);
    EXPECT_EQ(CcIniReadInt("s", "t3k24", -1, f), 24);
}

} // namespace
