// The registry store through its key interface, on a fresh machine each.
#include <cstring>
#include <gtest/gtest.h>

#include "machinefile.h"
#include "platio.h"
#include "platregistry.h"
#include "tempmachine.h"

namespace plat {
// Status names in failure messages.
inline void PrintTo(RegStatus s, std::ostream* os)
{
    *os << RegStatusName(s);
}
} // namespace plat

namespace {

using plat::RegKey;
using plat::RegRoot;
using plat::RegStatus;
using plat::RegType;
using plat::RegValue;

// Drives the registry through key objects and checks the results in two ways: by reading back
// through the same interface, and by comparing the text of the hive file under the machine's root.
// The fixture gives each test its own machine and a key object for each of the two roots; the
// helpers make keys and turn values into strings for comparison. Some tests go behind the
// interface, deleting or rewriting the hive file between calls, to show that a key object opened
// earlier follows what the file holds now.
class Registry : public ::testing::Test {
protected:
    std::string HiveText(const char* file = "HKLM.reg")
    {
        std::string text;
        plat::ReadWholeFile(machine.Root() + "/registry/" + file, text);
        return text;
    }
    // The key at path, made when missing.
    RegKey Make(RegRoot root, const std::string& path)
    {
        RegKey k;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failure the caller still gets k, and its own checks go on.
        EXPECT_EQ(RegKey(root).Create(path, k), RegStatus::Ok) << path;
        return k;
    }
    std::string String(const RegKey& key, const std::string& name)
    {
        RegValue v;
        std::string s;
        if (key.GetValue(name, v) != RegStatus::Ok || !v.GetString(s))
            return "<none>";
        return s;
    }

    TempMachine machine;
    const RegKey hklm{RegRoot::LocalMachine};
    const RegKey hkcu{RegRoot::CurrentUser};
};

TEST_F(Registry, FreshMachineHasTheDefaults)
{
    RegKey cv;
    ASSERT_EQ(hklm.Open("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", cv), RegStatus::Ok);
    EXPECT_EQ(String(cv, "ProgramFilesDir"), "C:\\Program Files");
    EXPECT_EQ(String(cv, "CommonFilesDir"), "C:\\Program Files\\Common Files");
    RegKey folders;
    ASSERT_EQ(cv.Open("Explorer\\Shell Folders", folders), RegStatus::Ok);
    EXPECT_EQ(String(folders, "Common Programs"),
              "C:\\Documents and Settings\\All Users\\Start Menu\\Programs");
    RegKey k;
    EXPECT_EQ(hklm.Open("SYSTEM\\CurrentControlSet\\Control\\Session Manager", k), RegStatus::Ok);
    RegValue none;
    // The key is there but the value is not: a fresh machine has no pending renames, and that
    // reads as NotFound rather than as an empty list.
    EXPECT_EQ(k.GetValue("PendingFileRenameOperations", none), RegStatus::NotFound);
    EXPECT_EQ(hkcu.Open("Software", k), RegStatus::Ok);
}

TEST_F(Registry, SeedingKeepsAChangedRegistryAndRestoresAMissingHive)
{
    // The key is one of the defaults, so Make opens it here and creates nothing.
    RegKey cv = Make(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion");
    ASSERT_EQ(cv.SetValue("ProgramFilesDir", RegValue::String("D:\\Apps")), RegStatus::Ok);
    std::string before = HiveText();
    // Both seeding calls run on a machine that already has its hive. They must succeed and still
    // leave the file byte for byte as it was, or a later start would undo the user's changes.
    ASSERT_EQ(plat::SeedMachine(machine.Root()), 0);
    ASSERT_EQ(plat::SeedRegistry(machine.Root()), 0);
    EXPECT_EQ(HiveText(), before);

    // A machine made before it had a registry gets the defaults on first use.
    ASSERT_EQ(::unlink((machine.Root() + "/registry/HKLM.reg").c_str()), 0);
    // cv was opened before the file went away and is not opened again: the read through it brings
    // the hive back. The answer is the default and not "D:\Apps", so it comes from a new hive and
    // not from remembered data.
    EXPECT_EQ(String(cv, "ProgramFilesDir"), "C:\\Program Files");
}

TEST_F(Registry, NamesMatchWithoutCaseAndKeepTheirFirstSpelling)
{
    RegKey made;
    bool created = false;
    ASSERT_EQ(hklm.Create("SOFTWARE\\KV Vendor\\Quorvane", made, &created), RegStatus::Ok);
    EXPECT_TRUE(created);
    EXPECT_EQ(made.Path(), "SOFTWARE\\KV Vendor\\Quorvane");

    RegKey opened;
    // Path gives the stored spelling, not the one used to open the key.
    ASSERT_EQ(hklm.Open("software\\kv VENDOR\\QUORVANE", opened), RegStatus::Ok);
    EXPECT_EQ(opened.Path(), "SOFTWARE\\KV Vendor\\Quorvane");
    // The three leading parts match existing keys and keep their spelling; "5.6" alone is new, so
    // created is true and the path mixes old and new parts.
    ASSERT_EQ(hklm.Create("Software\\KV VENDOR\\quorvane\\5.6", made, &created), RegStatus::Ok);
    EXPECT_TRUE(created);
    EXPECT_EQ(made.Path(), "SOFTWARE\\KV Vendor\\Quorvane\\5.6");
    ASSERT_EQ(hklm.Create("SOFTWARE\\kv vendor", made, &created), RegStatus::Ok);
    // created was true from the call before, so Create has to write false for a key that exists
    // and not just leave the flag alone.
    EXPECT_FALSE(created);

    ASSERT_EQ(opened.SetValue("Version", RegValue::String("5.6")), RegStatus::Ok);
    ASSERT_EQ(opened.SetValue("Port", RegValue::Dword(8000)), RegStatus::Ok);
    // Matches "Version" without regard to case, so this changes the data of the first value and
    // adds no third one.
    ASSERT_EQ(opened.SetValue("VERSION", RegValue::String("5.7")), RegStatus::Ok);
    EXPECT_EQ(String(opened, "version"), "5.7");
    std::string name;
    RegValue v;
    ASSERT_EQ(opened.EnumValue(0, name, v), RegStatus::Ok);
    EXPECT_EQ(name, "Version");   // spelling and place of the first set
    // The search text spans three lines, which pins the order as well: the key's header, Version
    // still first with its new data, then Port. 8000 is written as eight hex digits, 00001f40.
    EXPECT_NE(HiveText().find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KV Vendor\\Quorvane]\n"
                              "\"Version\"=\"5.7\"\n\"Port\"=dword:00001f40\n"),
              std::string::npos)
        << HiveText();
    EXPECT_EQ(opened.DeleteValue("PORT"), RegStatus::Ok);
    // With no type, buffer or size wanted, QueryValue serves as a plain test for existence.
    EXPECT_EQ(opened.QueryValue("Port", nullptr, nullptr, nullptr), RegStatus::NotFound);
}

TEST_F(Registry, EnumerationOrderAndIndices)
{
    RegKey k = Make(RegRoot::CurrentUser, "Software\\Enum");
    // Made in mixed order and mixed case, so that neither the order of creation nor a plain byte
    // comparison would give the expected list; bytewise "ALPHA2" would come before "Alpha".
    for (const char* sub : {"beta", "Alpha", "gamma", "ALPHA2", "Delta"})
        Make(RegRoot::CurrentUser, std::string("Software\\Enum\\") + sub);
    for (const char* val : {"z", "a", "M"})
        ASSERT_EQ(k.SetValue(val, RegValue::Dword(1)), RegStatus::Ok);

    std::vector<std::string> keys, values;
    std::string name;
    RegValue v;
    // The loops stop at any status but Ok. The checks on index 5 and index 3 below show that the
    // end really is NoMoreItems and not an error.
    for (size_t i = 0; k.EnumKey(i, name) == RegStatus::Ok; ++i)
        keys.push_back(name);
    for (size_t i = 0; k.EnumValue(i, name, v) == RegStatus::Ok; ++i)
        values.push_back(name);
    // Subkeys come sorted without regard to case, values in the order they were first set.
    EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "ALPHA2", "beta", "Delta", "gamma"}));
    EXPECT_EQ(values, (std::vector<std::string>{"z", "a", "M"}));
    EXPECT_EQ(k.EnumKey(5, name), RegStatus::NoMoreItems);
    EXPECT_EQ(k.EnumValue(3, name, v), RegStatus::NoMoreItems);

    // Indices close up after a deletion. Values z, a, M become z, M, so index 1 now gives M; a
    // caller that deletes while counting upwards would skip entries.
    ASSERT_EQ(k.DeleteValue("a"), RegStatus::Ok);
    // The whole name has to match: "ALPHA" removes Alpha and leaves ALPHA2, which moves to index
    // 0.
    ASSERT_EQ(k.DeleteKey("ALPHA"), RegStatus::Ok);
    ASSERT_EQ(k.EnumValue(1, name, v), RegStatus::Ok);
    EXPECT_EQ(name, "M");
    ASSERT_EQ(k.EnumKey(0, name), RegStatus::Ok);
    EXPECT_EQ(name, "ALPHA2");
    RegKey leaf;
    ASSERT_EQ(k.Open("beta", leaf), RegStatus::Ok);
    EXPECT_EQ(leaf.EnumKey(0, name), RegStatus::NoMoreItems);
    EXPECT_EQ(leaf.EnumValue(0, name, v), RegStatus::NoMoreItems);
}

TEST_F(Registry, KeyWithSubkeysIsNotDeleted)
{
    RegKey parent = Make(RegRoot::CurrentUser, "Software\\Parent");
    Make(RegRoot::CurrentUser, "Software\\Parent\\Child");
    ASSERT_EQ(parent.SetValue("v", RegValue::String("kept")), RegStatus::Ok);
    std::string before = HiveText("HKCU.reg");
    // The same key is named twice, by its path from the root and by the empty path from itself.
    // Both are refused while Child exists, and the file text shows that the value was not dropped
    // on the way.
    EXPECT_EQ(hkcu.DeleteKey("Software\\Parent"), RegStatus::HasSubkeys);
    EXPECT_EQ(parent.DeleteKey(""), RegStatus::HasSubkeys);
    EXPECT_EQ(HiveText("HKCU.reg"), before);

    EXPECT_EQ(parent.DeleteKey("CHILD"), RegStatus::Ok);
    // The first delete used another spelling, and it removed this very key.
    EXPECT_EQ(parent.DeleteKey("Child"), RegStatus::NotFound);
    EXPECT_EQ(parent.DeleteKey(""), RegStatus::Ok);   // the key itself, values and all
    RegKey gone;
    EXPECT_EQ(hkcu.Open("Software\\Parent", gone), RegStatus::NotFound);
    // The object outlives its key.
    EXPECT_EQ(parent.SetValue("v", RegValue::Dword(1)), RegStatus::NotFound);
    // Reads and writes through the stale object both report NotFound; a write does not bring the
    // key back.
    EXPECT_EQ(parent.QueryValue("v", nullptr, nullptr, nullptr), RegStatus::NotFound);
    // On a root the empty path would name the root itself, which cannot be deleted. That is an
    // invalid argument, not NotFound.
    EXPECT_EQ(hkcu.DeleteKey(""), RegStatus::InvalidArgument);
}

TEST_F(Registry, QueryBuffersFollowTheSizeRules)
{
    RegKey k = Make(RegRoot::CurrentUser, "Software\\Buf");
    ASSERT_EQ(k.SetValue("s", RegValue::String("abcd")), RegStatus::Ok);
    RegType type = RegType::None;
    size_t size = 0;
    // A null buffer with a size asks how much is needed: 4 characters and the NUL make 5.
    ASSERT_EQ(k.QueryValue("s", &type, nullptr, &size), RegStatus::Ok);
    EXPECT_EQ(type, RegType::String);
    EXPECT_EQ(size, 5u);

    char buf[16];
    std::memset(buf, '#', sizeof buf);
    size = 4;   // room for the text but not its NUL
    EXPECT_EQ(k.QueryValue("s", &type, buf, &size), RegStatus::MoreData);
    // On MoreData the size becomes the 5 bytes needed, and the '#' filling shows that no partial
    // data was copied.
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(buf[0], '#');
    size = sizeof buf;
    ASSERT_EQ(k.QueryValue("s", &type, buf, &size), RegStatus::Ok);
    EXPECT_EQ(size, 5u);
    EXPECT_STREQ(buf, "abcd");
    // A buffer whose size is not given is refused, since nothing would bound the copy.
    EXPECT_EQ(k.QueryValue("s", &type, buf, nullptr), RegStatus::InvalidArgument);
    EXPECT_EQ(k.QueryValue("missing", &type, nullptr, &size), RegStatus::NotFound);

    ASSERT_EQ(k.SetValue("d", RegValue::Dword(0xdeadbeef)), RegStatus::Ok);
    uint32_t n = 0;
    size = sizeof n;
    ASSERT_EQ(k.QueryValue("d", &type, &n, &size), RegStatus::Ok);
    EXPECT_EQ(type, RegType::Dword);
    EXPECT_EQ(n, 0xdeadbeefu);

    // Enumeration: the name buffer holds the NUL too; the length excludes it.
    Make(RegRoot::CurrentUser, "Software\\Buf\\Sub");
    size_t len = 3;
    EXPECT_EQ(k.EnumKey(0, buf, &len), RegStatus::MoreData);
    // "Sub" needs 4 bytes, but the length reported is 3, without the NUL. A caller that retries
    // must offer one more than it is told, unlike with value data, where the size reported is the
    // size to offer.
    EXPECT_EQ(len, 3u);
    len = 4;
    ASSERT_EQ(k.EnumKey(0, buf, &len), RegStatus::Ok);
    EXPECT_EQ(len, 3u);
    EXPECT_STREQ(buf, "Sub");

    char data[4];
    len = sizeof buf;
    size = 2;
    // The name fits but the data does not: "s" is already in the buffer when MoreData comes back,
    // and size tells the 5 bytes that "abcd" needs.
    EXPECT_EQ(k.EnumValue(0, buf, &len, &type, data, &size), RegStatus::MoreData);
    EXPECT_EQ(size, 5u);
    EXPECT_STREQ(buf, "s");
    // Now the name is what does not fit: "d" and its NUL take 2 bytes. The length reported is
    // again 1, without the NUL.
    len = 1;
    size = sizeof data;
    EXPECT_EQ(k.EnumValue(1, buf, &len, &type, data, &size), RegStatus::MoreData);
    EXPECT_EQ(len, 1u);
    len = 2;
    // size is not set again after the failed call, so a name that was too long must leave it
    // usable for the retry.
    ASSERT_EQ(k.EnumValue(1, buf, &len, &type, data, &size), RegStatus::Ok);
    EXPECT_STREQ(buf, "d");
    EXPECT_EQ(type, RegType::Dword);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(k.EnumValue(2, buf, &len, &type, data, &size), RegStatus::NoMoreItems);
}

TEST_F(Registry, DataIsCheckedAgainstItsTypeAndAlwaysTerminated)
{
    RegKey k = Make(RegRoot::CurrentUser, "Software\\Data");
    // Each row gives the bytes handed in and the bytes expected back. Strings are cut at their
    // first NUL or get one: "abc" is stored as 4 bytes, and the 10 bytes of "ab\0garbage" as 3. A
    // multi-string gets a NUL for its last item and one for the list, so the 3 bytes "a\0b" become
    // 5. The explicit lengths are needed because a literal alone would end at its first NUL.
    const struct {
        const char* label;
        RegType type;
        std::string given;
        RegStatus status;
        std::string stored;
    } cases[] = {
        {"string without NUL", RegType::String, "abc", RegStatus::Ok, std::string("abc\0", 4)},
        {"string in a larger buffer", RegType::String, std::string("ab\0garbage", 10), RegStatus::Ok,
         std::string("ab\0", 3)},
        {"empty string", RegType::ExpandString, "", RegStatus::Ok, std::string("\0", 1)},
        {"multi without terminators", RegType::MultiString, std::string("a\0b", 3), RegStatus::Ok,
         std::string("a\0b\0\0", 5)},
        {"multi without list end", RegType::MultiString, std::string("a\0", 2), RegStatus::Ok,
         std::string("a\0\0", 3)},
        {"empty multi", RegType::MultiString, "", RegStatus::Ok, std::string("\0", 1)},
        {"short dword", RegType::Dword, "abc", RegStatus::InvalidArgument, ""},
        {"long dword", RegType::Dword, "abcde", RegStatus::InvalidArgument, ""},
        {"binary as given", RegType::Binary, std::string("\0\x01", 2), RegStatus::Ok,
         std::string("\0\x01", 2)},
    };
    for (const auto& c : cases) {
        // All rows set the same value, so each accepted one has to replace the type as well as the
        // data of the one before.
        ASSERT_EQ(k.SetValue("v", c.type, c.given.data(), c.given.size()), c.status) << c.label;
        if (c.status != RegStatus::Ok)
            continue;
        char buf[32];
        size_t size = sizeof buf;
        RegType type;
        ASSERT_EQ(k.QueryValue("v", &type, buf, &size), RegStatus::Ok) << c.label;
        EXPECT_EQ(type, c.type) << c.label;
        // Compares size bytes and not a C string, so that the terminators and embedded NULs count
        // too.
        EXPECT_EQ(std::string(buf, size), c.stored) << c.label;
    }
    // Null data is accepted only with length 0, which stores an empty binary value.
    EXPECT_EQ(k.SetValue("v", RegType::Binary, nullptr, 1), RegStatus::InvalidArgument);
    EXPECT_EQ(k.SetValue("v", RegType::Binary, nullptr, 0), RegStatus::Ok);
}

TEST_F(Registry, PendingRenameListRoundTripsExactly)
{
    RegKey sm = Make(RegRoot::LocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Session Manager");
    // Pairs of source and target; an empty target deletes.
    const std::vector<std::string> items = {"\\??\\C:\\Program Files\\KV Quorvane\\setup.exe", "",
                                            "\\??\\C:\\a b\\\xC3\xA9t\xC3\xA9.txt",
                                            "\\??\\C:\\new name", "\\??\\C:\\last", ""};
    // Empty items sit in the middle and at the end of this list. A reader that took the first
    // empty string for the end of the list would stop after one item, and a dropped last item
    // would leave a source without its target.
    ASSERT_EQ(sm.SetValue("PendingFileRenameOperations", RegValue::MultiString(items)),
              RegStatus::Ok);
    RegValue back;
    ASSERT_EQ(sm.GetValue("pendingfilerenameoperations", back), RegStatus::Ok);
    EXPECT_EQ(back.type, RegType::MultiString);
    // The raw bytes are compared besides the items, so a change in the terminators would show even
    // where the parsed lists agree.
    EXPECT_EQ(back.data, RegValue::MultiString(items).data);
    std::vector<std::string> got;
    ASSERT_TRUE(back.GetMultiString(got));
    EXPECT_EQ(got, items);
    EXPECT_NE(HiveText().find("\"PendingFileRenameOperations\"=hex(7):5c,3f,3f,5c,43,3a,5c"),
              std::string::npos);
}

TEST_F(Registry, BadNamesAndClosedKeysAreRefused)
{
    // A key object that was never opened or created is closed, and the calls below refuse it
    // before any name is looked up.
    RegKey closed, out;
    RegValue v;
    std::string name;
    EXPECT_EQ(closed.Open("", out), RegStatus::InvalidArgument);
    EXPECT_EQ(closed.SetValue("a", RegValue::Dword(1)), RegStatus::InvalidArgument);
    EXPECT_EQ(closed.GetValue("a", v), RegStatus::InvalidArgument);
    EXPECT_EQ(closed.EnumKey(0, name), RegStatus::InvalidArgument);
    // An empty part in the middle, at the start and at the end, a part one character over the
    // limit, and a control character. The limit is 255 for one part, which the next call accepts.
    for (const std::string& bad : {std::string("Software\\\\x"), std::string("\\Software"),
                                   std::string("Software\\"), std::string(256, 'k'),
                                   std::string("tab\there")})
        EXPECT_EQ(hkcu.Create(bad, out), RegStatus::InvalidArgument) << bad;
    EXPECT_EQ(hkcu.Create(std::string(255, 'k'), out), RegStatus::Ok);
    EXPECT_EQ(hkcu.Open("No\\Such\\Key", out), RegStatus::NotFound);
    // Value names follow the same rule on control characters; the hive is text made of lines, and
    // a raw break would split the entry.
    EXPECT_EQ(hkcu.SetValue("line\nbreak", RegValue::Dword(1)), RegStatus::InvalidArgument);
    EXPECT_EQ(hkcu.DeleteValue("none"), RegStatus::NotFound);
    // The empty path names the key itself.
    ASSERT_EQ(hkcu.Open("", out), RegStatus::Ok);
    EXPECT_TRUE(out.Path().empty());
}

TEST_F(Registry, WithoutAdministratorRightsLocalMachineIsReadOnly)
{
    // Made while the machine still grants the rights, so that there is something to read and to
    // refuse changes to afterwards.
    RegKey vendor = Make(RegRoot::LocalMachine, "SOFTWARE\\KV Vendor");
    ASSERT_EQ(vendor.SetValue("a", RegValue::Dword(1)), RegStatus::Ok);
    machine.SetAdministrator(false);
    std::string before = HiveText();

    RegKey out;
    EXPECT_EQ(hklm.Create("SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\KVTestKey", out),
              RegStatus::AccessDenied);
    // Denied even though the key exists and nothing would be added: Create asks for write access,
    // and Open below is the call for readers.
    EXPECT_EQ(hklm.Create("SOFTWARE\\KV Vendor", out), RegStatus::AccessDenied);
    EXPECT_EQ(vendor.SetValue("a", RegValue::Dword(2)), RegStatus::AccessDenied);
    EXPECT_EQ(vendor.DeleteValue("a"), RegStatus::AccessDenied);
    EXPECT_EQ(hklm.DeleteKey("SOFTWARE\\KV Vendor"), RegStatus::AccessDenied);
    EXPECT_EQ(HiveText(), before);

    uint32_t n = 0;
    size_t size = sizeof n;
    // Reading needs no rights, and the 1 shows that the refused write of 2 left no trace.
    EXPECT_EQ(vendor.QueryValue("a", nullptr, &n, &size), RegStatus::Ok);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(hklm.Open("SOFTWARE\\KV Vendor", out), RegStatus::Ok);
    RegKey user = Make(RegRoot::CurrentUser, "Software\\KV Vendor");
    EXPECT_EQ(user.SetValue("a", RegValue::Dword(3)), RegStatus::Ok);
    EXPECT_EQ(hkcu.DeleteKey("Software\\KV Vendor"), RegStatus::Ok);

    // The rights probe: create a test key, then delete it again.
    machine.SetAdministrator(true);
    ASSERT_EQ(hklm.Create("SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\KVTestKey", out),
              RegStatus::Ok);
    EXPECT_EQ(hklm.DeleteKey("SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\KVTestKey"),
              RegStatus::Ok);
    // Deleting takes the named key and not the path to it: Monitors stays.
    EXPECT_EQ(hklm.Open("SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors", out), RegStatus::Ok);
}

TEST_F(Registry, MalformedHiveIsReportedAndLeftAlone)
{
    RegKey k = Make(RegRoot::LocalMachine, "SOFTWARE\\KV Vendor");
    const std::string path = machine.Root() + "/registry/HKLM.reg";
    // The backslash after C: is single, while the hive's strings need it doubled, so this one line
    // makes the whole file unreadable.
    const std::string broken = HiveText() + "\"stray\"=\"C:\\unescaped\"\n";
    ASSERT_EQ(plat::ReplaceFile(path, broken), 0);

    RegKey out;
    RegValue v;
    std::string name;
    EXPECT_EQ(hklm.Open("SOFTWARE", out), RegStatus::BadStore);
    // k was opened while the hive was still good; its calls report the damage too, as each reads
    // the store anew.
    EXPECT_EQ(k.GetValue("x", v), RegStatus::BadStore);
    EXPECT_EQ(k.EnumKey(0, name), RegStatus::BadStore);
    EXPECT_EQ(k.SetValue("x", RegValue::Dword(1)), RegStatus::BadStore);
    EXPECT_EQ(hklm.Create("SOFTWARE\\New", out), RegStatus::BadStore);
    EXPECT_EQ(hklm.DeleteKey("SOFTWARE\\KV Vendor"), RegStatus::BadStore);
    // No refused change has rewritten the file. A write that started from an empty or half-read
    // hive would have lost the keys that can still be repaired by hand.
    EXPECT_EQ(HiveText(), broken);
    // Seeding counts a damaged hive as present: it succeeds and does not put the defaults in its
    // place.
    EXPECT_EQ(plat::SeedRegistry(machine.Root()), 0);
    EXPECT_EQ(HiveText(), broken);

    // The other hive is its own file.
    EXPECT_EQ(hkcu.Create("Software\\Fine", out), RegStatus::Ok);
}

// Another process may rewrite a hive between two reads of this one, with a
// text of the same length at once: each read sees the hive as it stands.
TEST_F(Registry, AHiveRewrittenElsewhereIsReadAsItStands)
{
    RegKey k = Make(RegRoot::LocalMachine, "SYSTEM\\Standing");
    ASSERT_EQ(k.SetValue("Running", RegValue::Dword(0)), RegStatus::Ok);
    RegValue v;
    // Starts at 7, a value never stored, so a GetDword that wrote nothing could not pass for a 0.
    uint32_t running = 7;
    ASSERT_EQ(k.GetValue("Running", v), RegStatus::Ok);
    ASSERT_TRUE(v.GetDword(running));
    EXPECT_EQ(running, 0u);

    const std::string stopped = "\"Running\"=dword:00000000";
    std::string text = HiveText();
    const size_t at = text.find(stopped);
    ASSERT_NE(at, std::string::npos) << text;
    // Eight digits replace eight, so the length of the file stays the same and cannot give the
    // change away.
    text.replace(at, stopped.size(), "\"Running\"=dword:00000001");
    ASSERT_EQ(plat::ReplaceFile(machine.Root() + "/registry/HKLM.reg", text), 0);
    ASSERT_EQ(k.GetValue("Running", v), RegStatus::Ok);
    ASSERT_TRUE(v.GetDword(running));
    EXPECT_EQ(running, 1u);

    // Rewritten in place, same size: only the mtime tells.
    text.replace(at, stopped.size(), "\"Running\"=dword:00000002");
    // The offset found earlier still fits, because the first replacement kept the length.
    ASSERT_TRUE(RewriteHostFileInPlace(machine.Root() + "/registry/HKLM.reg", text, 1000000000));
    ASSERT_EQ(k.GetValue("Running", v), RegStatus::Ok);
    ASSERT_TRUE(v.GetDword(running));
    EXPECT_EQ(running, 2u);
}

} // namespace
