/*
 * Tests CcIniFile against real files in a test directory: how it parses them, when it reads them
 * again and what it writes back. Names are matched without regard to case, and SetValue normally
 * saves at once, so most tests compare the file's bytes after the call. Reads notice changes made
 * on disk unless the file is frozen. Later tests cover paths that cannot be opened, links and
 * access bits, and the cache that hands out one object per path spelling.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "ccinifile.h"
#include "ccinifilecache.h"
#include "ccinisection.h"
#include "ccstringlist.h"
#include "initestfiles.h"

namespace {

using Names = std::vector<std::string>;

Names Items(const CcDynStringList& list)
{
    Names out;
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back(list.GetAt(i));
    return out;
}

// Turns the null for a missing key into a visible marker, so it cannot be mistaken for an empty
// value and never reaches std::string.
std::string ValueOr(CcIniFile& file, const char* section, const char* key)
{
    const char* v = file.GetValue(section, key);
    return v != nullptr ? v : "<missing>";
}

class CcIniFileTest : public IniFiles {
protected:
    // A null section asks GetList for the section names. The default text appears as the only item
    // when there are none.
    Names SectionNames(CcIniFile& file)
    {
        CcDynStringList list;
        file.GetList(nullptr, nullptr, "<none>", list);
        return Items(list);
    }
    // With a section but a null key, GetList gives the key names of that section, or the default
    // when the section does not exist.
    Names KeyNames(CcIniFile& file, const char* section)
    {
        CcDynStringList list;
        file.GetList(section, nullptr, "<none>", list);
        return Items(list);
    }
};

TEST_F(CcIniFileTest, ParsesByTheLineRules)
{
    Put("a.ini",
        "orphan=before any header\n"
        "[First]\n"
        "  Key   =   some = value  \n"
        "no equals sign\n"
        "[broken\n"
        "still=first\n"
        "[]\n"
        "; comment=no\n"
        "key=later spelling wins\r\n"
        "[A]\n"
        "x=1\n"
        "[a]\n"
        "x=2\n"
        "y=ignored too\n"
        "[ Last ]\n"
        "KEY=upper\n"
        "key=lower\n");
    CcIniFile file;
    ASSERT_EQ(file.Load(Win("a.ini").c_str()), CC_OK);
    // Section names come back in lower case and sorted, not in file order. "[broken" and "[]" open
    // no section, so the lines after them still belong to "first", and the line before any header
    // is dropped.
    EXPECT_EQ(SectionNames(file), (Names{"a", "first", "last"}));
    EXPECT_EQ(KeyNames(file, "FIRST"), (Names{"key", "still"}));
    // Within a section the last line for a key wins, and the carriage return at its end is not
    // part of the value.
    EXPECT_EQ(ValueOr(file, "first", "KEY"), "later spelling wins");
    EXPECT_EQ(ValueOr(file, "first", "still"), "first");
    // A repeated section works the other way round: the first "[A]" counts, and the whole second
    // block is ignored, including its new key y.
    EXPECT_EQ(ValueOr(file, "a", "x"), "1");
    EXPECT_EQ(ValueOr(file, "a", "y"), "<missing>");
    EXPECT_EQ(KeyNames(file, "last"), (Names{"key"}));
    EXPECT_EQ(ValueOr(file, "Last", "Key"), "lower");
    EXPECT_EQ(KeyNames(file, "missing"), (Names{"<none>"}));
    EXPECT_FALSE(file.IsDirty());
}

TEST_F(CcIniFileTest, Utf16FileReadsAsUtf8)
{
    // Little-endian byte-order mark. For these plain characters the second byte of each 16-bit
    // unit is zero, which the loop appends.
    std::string bytes = "\xFF\xFE";
    for (char c : std::string("[Main]\r\nKey=Wert\r\n")) {
        bytes += c;
        bytes += '\0';
    }
    Put("w.ini", bytes);
    CcIniFile file;
    ASSERT_EQ(file.Load(Win("w.ini").c_str()), CC_OK);
    EXPECT_EQ(SectionNames(file), (Names{"main"}));
    EXPECT_EQ(KeyNames(file, "main"), (Names{"Key"}));
    EXPECT_EQ(ValueOr(file, "main", "key"), "Wert");
    // Written back as bytes, without a byte-order mark.
    ASSERT_EQ(file.SetValue("main", "Neu", "1"), CC_OK);
    // Saving writes the section name in lower case, keeps the key's spelling and ends the section
    // with a blank line.
    EXPECT_EQ(Get("w.ini"), "[main]\nKey=Wert\nNeu=1\n\n");
}

TEST_F(CcIniFileTest, MissingFileReadsEmptyAndTheFirstWriteCreatesIt)
{
    CcIniFile file;
    // A file that does not exist counts as an empty one, not as an error.
    ASSERT_EQ(file.Load(Win("new.ini").c_str()), CC_OK);
    EXPECT_EQ(SectionNames(file), (Names{"<none>"}));
    ASSERT_EQ(file.SetValue("Net", "Port", "8000"), CC_OK);
    EXPECT_EQ(Get("new.ini"), "[net]\nPort=8000\n\n");
    EXPECT_FALSE(file.IsDirty());
    // The recorded size follows the save: 6 bytes for the header line, 10 for the key line and 1
    // for the blank line.
    EXPECT_EQ(file.SizeAtLoad(), 17);
}

TEST_F(CcIniFileTest, WritesNothingWhenNothingChanges)
{
    // A rewrite would lose the comment line and add a blank one, so finding the same text proves
    // that no save took place.
    const std::string text = "; kept only while nothing changes\n[s]\nk=v\n";
    Put("same.ini", text);
    CcIniFile file;
    ASSERT_EQ(file.Load(Win("same.ini").c_str()), CC_OK);
    EXPECT_EQ(file.SetValue("S", "K", "v"), CC_OK);
    // A null key removes the whole section and a null value removes one key. Removing something
    // that is not there succeeds and changes nothing.
    EXPECT_EQ(file.SetValue("gone", nullptr, nullptr), CC_OK);
    EXPECT_EQ(file.SetValue("gone", "k", nullptr), CC_OK);
    EXPECT_EQ(file.SetValue("s", "gone", nullptr), CC_OK);
    EXPECT_EQ(Get("same.ini"), text);
    EXPECT_FALSE(file.IsDirty());
}

TEST_F(CcIniFileTest, SetValueArgumentsAndRemovals)
{
    Put("r.ini", "[keep]\na=1\n[drop]\nb=2\n");
    CcIniFile file;
    ASSERT_EQ(file.Load(Win("r.ini").c_str()), CC_OK);
    // A null key is only allowed together with a null value, since a section as such cannot hold a
    // value.
    EXPECT_EQ(file.SetValue("keep", nullptr, "v"), CC_ERR_ARGUMENT);
    EXPECT_EQ(file.SetValue("", "k", "v"), CC_ERR_ARGUMENT);
    // A line break inside a value would be read back as a separate line and so as another key. The
    // equals sign in a key and the line break in a section name below are refused for the same
    // reason: the file would not parse back to what was set.
    EXPECT_EQ(file.SetValue("keep", "QVXROOT", "C:\\x\r\nqvxroot=C:\\evil"), CC_ERR_ARGUMENT);
    EXPECT_EQ(file.SetValue("keep", "k=v", "1"), CC_ERR_ARGUMENT);
    EXPECT_EQ(file.SetValue("keep\n[x", "k", "1"), CC_ERR_ARGUMENT);
    EXPECT_EQ(Get("r.ini"), "[keep]\na=1\n[drop]\nb=2\n");
    EXPECT_EQ(file.SetValue("drop", nullptr, nullptr), CC_OK);
    EXPECT_EQ(file.SetValue("keep", "a", nullptr), CC_OK);
    // Removing the last key leaves the empty section in place, so its header is still written.
    EXPECT_EQ(Get("r.ini"), "[keep]\n\n");
}

TEST_F(CcIniFileTest, GetListSplitsValuesAndFallsBackToTheDefault)
{
    Put("l.ini", "[s]\nlist=a;;b\nempty=\n");
    CcIniFile file;
    ASSERT_EQ(file.Load(Win("l.ini").c_str()), CC_OK);
    CcDynStringList list;
    EXPECT_EQ(file.GetList("s", "list", "d", list), CC_OK);
    // Two separators in a row give an empty item, so positions in the list are kept.
    EXPECT_EQ(Items(list), (Names{"a", "", "b"}));
    EXPECT_EQ(file.GetList("s", "empty", "d", list), CC_OK);
    // A key that exists with an empty value gives one empty item. The default is used only when
    // the key is missing, and it is split at semicolons as well.
    EXPECT_EQ(Items(list), (Names{""}));
    EXPECT_EQ(file.GetList("s", "missing", "x;y", list), CC_OK);
    EXPECT_EQ(Items(list), (Names{"x", "y"}));
    EXPECT_EQ(file.GetList("s", "list", nullptr, list), CC_ERR_ARGUMENT);
}

// A file that exists but cannot be opened (here a socket) must neither be
// taken for an empty file nor written over.
TEST_F(CcIniFileTest, FailedLoadKeepsWhatWasLoadedAndRefusesToSave)
{
    Put("s.ini", "[s]\nk=old\n");
    const std::string path = Win("s.ini");
    CcIniFile file;
    ASSERT_EQ(file.Load(path.c_str()), CC_OK);

    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    struct sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    std::string sockPath = Host("sock");
    // The path must fit with its terminating NUL, which comes from the zeroed address. Deep test
    // directories can exceed the limit, so the test is skipped then.
    if (sockPath.size() >= sizeof addr.sun_path)
        GTEST_SKIP() << "socket path too long: " << sockPath;
    sockPath.copy(addr.sun_path, sockPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Binding created the socket under its own name. Renaming it over the ini file puts something
    // at that path that exists but cannot be opened for reading.
    ASSERT_EQ(::rename(sockPath.c_str(), Host("s.ini").c_str()), 0);

    EXPECT_EQ(file.GetValue("s", "k"), nullptr);
    // The failed reload is reported and the new value is not accepted, because saving it would
    // replace a file whose content is unknown.
    EXPECT_EQ(file.SetValue("s", "k", "new"), 4);
    EXPECT_FALSE(file.IsLoaded());
    EXPECT_EQ(file.Save(true), CC_ERR_ARGUMENT);
    EXPECT_TRUE(S_ISSOCK(StatOf("s.ini").st_mode));
    // The sections from the last good load are still held, although the file no longer counts as
    // loaded.
    EXPECT_EQ(SectionNames(file), (Names{"s"}));

    // The next access loads again.
    ASSERT_EQ(::unlink(Host("s.ini").c_str()), 0);
    // The socket was removed first, so this creates an ordinary file at the path.
    Put("s.ini", "[s]\nk=back\n");
    EXPECT_EQ(ValueOr(file, "s", "k"), "back");
    EXPECT_TRUE(file.IsLoaded());
    ::close(sock);

    // A first load that fails is tried again too.
    ::unlink(Host("s.ini").c_str());
    // The name is free again because the first socket was renamed away, so the same address can be
    // bound once more.
    sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::rename(sockPath.c_str(), Host("s.ini").c_str()), 0);
    CcIniFile fresh;
    EXPECT_EQ(fresh.Load(path.c_str()), 4);
    EXPECT_EQ(fresh.SetValue("s", "k", "v"), 4);
    ::unlink(Host("s.ini").c_str());
    ::close(sock);
    // The path was remembered from the failed Load. With the socket gone the file is merely
    // missing, so it loads as empty and this write creates it.
    EXPECT_EQ(fresh.SetValue("s", "k", "v"), CC_OK);
    EXPECT_EQ(Get("s.ini"), "[s]\nk=v\n\n");
}

TEST_F(CcIniFileTest, FrozenFileIsNeitherReadAgainNorSaved)
{
    Put("f.ini", "[s]\nk=1\n");
    CcIniFile file;
    ASSERT_EQ(file.Load(Win("f.ini").c_str()), CC_OK);
    file.SetFlags(CcIniFile::kFrozen);
    // The new text also differs in length, so an unfrozen file would have a clear sign that it has
    // to be read again.
    Put("f.ini", "[s]\nk=2\nmore=text\n");
    EXPECT_EQ(ValueOr(file, "s", "k"), "1");
    // The change is accepted in memory only, which is why the file becomes dirty while the disk
    // keeps its text.
    EXPECT_EQ(file.SetValue("s", "k", "3"), CC_OK);
    EXPECT_TRUE(file.IsDirty());
    EXPECT_EQ(Get("f.ini"), "[s]\nk=2\nmore=text\n");
    // Save(true) writes even when frozen. It puts out the state in memory, so the line added on
    // disk in between is lost.
    EXPECT_EQ(file.Save(true), CC_OK);
    EXPECT_EQ(Get("f.ini"), "[s]\nk=3\n\n");
}

TEST_F(CcIniFileTest, SaveWritesThroughASymbolicLinkAndKeepsPermissions)
{
    Put("real.ini", "[s]\nk=1\n");
    // No write bit is set, so the test shows that a save neither needs one nor adds one.
    ASSERT_EQ(::chmod(Host("real.ini").c_str(), 0555), 0);
    ASSERT_EQ(::symlink("real.ini", Host("link.ini").c_str()), 0);
    CcIniFile file;
    ASSERT_EQ(file.Load(Win("link.ini").c_str()), CC_OK);
    ASSERT_EQ(file.SetValue("s", "k", "2"), CC_OK);
    EXPECT_TRUE(S_ISLNK(StatOf("link.ini").st_mode));
    EXPECT_EQ(Get("real.ini"), "[s]\nk=2\n\n");
    EXPECT_EQ(StatOf("real.ini").st_mode & 0777, 0555u);
    // Nothing besides the link and its target is left in the directory after the save.
    EXPECT_EQ(Entries(), (Names{"link.ini", "real.ini"}));
}

TEST_F(CcIniFileTest, SaveKeepsTheExactAccessBitsWhateverTheUmask)
{
    for (mode_t bits : {0600, 0640, 0644, 0700}) {
        Put("mode.ini", "[s]\nk=1\n");
        ASSERT_EQ(::chmod(Host("mode.ini").c_str(), bits), 0);
        // With an empty mask the system removes no bits from a newly created file, so any access
        // beyond the original would show up in the check below.
        mode_t old = ::umask(0);
        CcIniFile file;
        ASSERT_EQ(file.Load(Win("mode.ini").c_str()), CC_OK);
        ASSERT_EQ(file.SetValue("s", "k", "2"), CC_OK);
        ::umask(old);
        EXPECT_EQ(StatOf("mode.ini").st_mode & 0777, bits) << std::oct << bits;
    }
}

TEST_F(CcIniFileTest, CacheKeysArePathsAsWritten)
{
    Put("c.ini", "[s]\nk=1\n");
    CcIniFileCache cache;
    const std::string path = Win("c.ini");
    EXPECT_EQ(cache.Open(nullptr), nullptr);
    EXPECT_EQ(cache.Open(""), nullptr);
    EXPECT_EQ(cache.Find(path.c_str()), nullptr);
    CcIniFile* file = cache.Open(path.c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(cache.Open(path.c_str()), file);
    EXPECT_EQ(cache.Find(path.c_str()), file);
    // Another spelling of the same file. The cache compares the text of the path, so this gives a
    // second object with its own state.
    CcIniFile* other = cache.Open("c:\\ini\\c.ini");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, file);
    EXPECT_EQ(ValueOr(*other, "s", "k"), "1");
    EXPECT_EQ(cache.Count(), 2);

    // A dirty file saves itself when it leaves the cache.
    file->SetFlags(CcIniFile::kFrozen);
    ASSERT_EQ(file->SetValue("s", "k", "2"), CC_OK);
    // Freezing kept the change from being saved at once. The flag is cleared before removal so
    // that the dirty file is written when it leaves the cache.
    file->SetFlags(0);
    EXPECT_EQ(cache.Remove(path.c_str()), CC_OK);
    EXPECT_EQ(cache.Remove(path.c_str()), CC_ERR_NOTFOUND);
    EXPECT_EQ(cache.Remove(nullptr), CC_ERR_ARGUMENT);
    EXPECT_EQ(Get("c.ini"), "[s]\nk=2\n\n");
    // The other spelling sees the change on its next read.
    EXPECT_EQ(ValueOr(*other, "s", "k"), "2");
}

} // namespace
