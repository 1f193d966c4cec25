/*
 * Checks what the installation reads from the registry: strings into fixed buffers, a previous
 * version and its folder, file operations waiting for a restart, and the program group folders.
 * The fixture's helpers write keys and values under LocalMachine, and the tests then call the
 * static readers directly or build an installation with Make and ask it. Refused reads matter as
 * much as good ones, so wrong types, missing values and text that does not fit are covered too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ccstringcollection.h"
#include "installmachine.h"
#include "platregistry.h"

namespace {

const char* const kProductKey = "SOFTWARE\\Tallmerrow\\KV Quorvane";
const char* const kSessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";

class RegistryRead : public InstallMachine {
protected:
    // Uses EXPECT because an ASSERT needs a function returning void. SetValue relies on Create
    // also giving a key that is already there, as when the product key gets a value after its
    // subkeys were made.
    static plat::RegKey Key(const char* path)
    {
        plat::RegKey key;
        EXPECT_EQ(plat::RegKey(plat::RegRoot::LocalMachine).Create(path, key), plat::RegStatus::Ok) << path;
        return key;
    }
    static void SetValue(const char* keyPath, const char* name, const plat::RegValue& value)
    {
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_EQ(Key(keyPath).SetValue(name, value), plat::RegStatus::Ok);
    }
    static void SetPending(const std::vector<std::string>& items)
    {
        SetValue(kSessionManager, "PendingFileRenameOperations", plat::RegValue::MultiString(items));
    }
};

struct StringCase {
    const char* what;
    plat::RegValue value;
    // The buffer size passed to the call, terminator included: abcd needs 4 + 1 = 5 and fits,
    // abcde needs 6 and is refused at 5.
    int size;
    int ok;
    const char* text;
};

class RegistryStrings : public RegistryRead, public ::testing::WithParamInterface<StringCase> {};

TEST_P(RegistryStrings, OnlyAStringThatFitsWithItsTerminatorIsRead)
{
    SetValue("SOFTWARE\\Test", "v", GetParam().value);
    char buffer[64];
    // Filled beforehand, so that the empty text expected in refused rows must have been written by
    // the call.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    EXPECT_EQ(Installation::ReadRegistryString(plat::RegRoot::LocalMachine, "SOFTWARE\\Test", "v", buffer,
                                               GetParam().size),
              GetParam().ok);
    EXPECT_STREQ(buffer, GetParam().text);
}

// An expandable string comes back as stored, with %x% left alone. The dword and the multi-string
// are refused for their type, since 64 bytes would have been room enough.
INSTANTIATE_TEST_SUITE_P(
    Values, RegistryStrings,
    ::testing::Values(StringCase{"string", plat::RegValue::String("C:\\KVQ"), 64, 1, "C:\\KVQ"},
                      StringCase{"expand", plat::RegValue::ExpandString("%x%"), 64, 1, "%x%"},
                      StringCase{"exactfit", plat::RegValue::String("abcd"), 5, 1, "abcd"},
                      StringCase{"noroomforterminator", plat::RegValue::String("abcde"), 5, 0, ""},
                      StringCase{"dword", plat::RegValue::Dword(0x41414141), 64, 0, ""},
                      StringCase{"multi", plat::RegValue::MultiString({"a", "b"}), 64, 0, ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(RegistryRead, AMissingKeyOrValueReadsAsNothing)
{
    // Starts with old text to show that a failed read empties the buffer instead of leaving stale
    // content.
    char buffer[16] = "old";
    EXPECT_EQ(Installation::ReadRegistryString(plat::RegRoot::LocalMachine, "SOFTWARE\\None", "v", buffer,
                                               sizeof buffer),
              0);
    EXPECT_STREQ(buffer, "");
    // Here the key exists and the value does not, which has to give the same 0 as a missing key.
    Key("SOFTWARE\\Empty");
    EXPECT_EQ(Installation::ReadRegistryString(plat::RegRoot::LocalMachine, "SOFTWARE\\Empty", "v", buffer,
                                               sizeof buffer),
              0);
}

TEST_F(RegistryRead, APreviousVersionIsFoundPastOtherSubkeys)
{
    // Transport is a subkey that matches no listed version, and 6.0 is listed without having a
    // subkey, so 6.1 is the one match.
    Key("SOFTWARE\\Tallmerrow\\KV Quorvane\\Transport");
    Key("SOFTWARE\\Tallmerrow\\KV Quorvane\\6.1");
    SetValue(kProductKey, "ProgramFiles", plat::RegValue::String("C:\\Old KVQ"));
    TestInstallation& installation = Make();
    CcStringCollection versions;
    versions.Add("6.0");
    versions.Add("6.1");
    EXPECT_EQ(installation.FindPreviousVersionInRegistry(&versions), 1);
    EXPECT_STREQ(installation.GetPreviousVersion(), "6.1");
    EXPECT_STREQ(installation.GetPreviousTargetDirectory(), "C:\\Old KVQ");
    EXPECT_EQ(installation.GetPreviousMajor(), 6);
    EXPECT_EQ(installation.GetPreviousMinor(), 1);
    // The version 6.1 has no third part, and the missing build number is reported as -1 rather
    // than 0.
    EXPECT_EQ(installation.GetPreviousBuild(), -1);
    EXPECT_NE(Log().find("Retrieving previous target directory from Windows Registry;C:\\Old KVQ;Success\n"),
              std::string::npos);
}

TEST_F(RegistryRead, AVersionOutsideTheListIsNotFound)
{
    // The registry holds 5.4 while the list starts at 5.5; a near version is no match, and both
    // texts stay empty.
    Key("SOFTWARE\\Tallmerrow\\KV Quorvane\\5.4");
    TestInstallation& installation = Make();
    CcStringCollection versions;
    versions.Add("5.5");
    versions.Add("5.6");
    EXPECT_EQ(installation.FindPreviousVersionInRegistry(&versions), 0);
    EXPECT_STREQ(installation.GetPreviousVersion(), "");
    EXPECT_STREQ(installation.GetPreviousTargetDirectory(), "");
}

struct PendingCase {
    const char* what;
    // The entries come in pairs of source and target, and Windows takes an empty target to mean
    // that the source is deleted at the restart.
    std::vector<std::string> items;
    int pending;
};

class PendingUninstall : public RegistryRead, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(PendingUninstall, AllFourSetupFilesMustWaitForTheRestart)
{
    SetPending(GetParam().items);
    EXPECT_EQ(Make().IsUninstallPending(), GetParam().pending);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PendingUninstall,
    ::testing::Values(
        PendingCase{"all", {"C:\\K\\setup.exe", "", "C:\\K\\qvxinstall.log", "", "C:\\K\\install.ini", "",
                            "C:\\K\\VERSION", ""}, 1},
        PendingCase{"anyorder", {"C:\\K\\VERSION", "", "C:\\K\\install.ini", "", "C:\\K\\setup.exe", "",
                                 "C:\\K\\qvxinstall.log", ""}, 1},
        PendingCase{"nolog", {"C:\\K\\setup.exe", "", "C:\\K\\install.ini", "", "C:\\K\\VERSION", ""}, 0},
        PendingCase{"case", {"C:\\K\\SETUP.EXE", "", "C:\\K\\qvxinstall.log", "", "C:\\K\\install.ini", "",
                             "C:\\K\\VERSION", ""}, 0},
        PendingCase{"empty", {}, 0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(RegistryRead, NoPendingValueOrOneOfAnotherTypeIsNoPendingUninstall)
{
    EXPECT_EQ(Make().IsUninstallPending(), 0);
    // The value holds all four names but is a plain string, so its type alone must rule it out.
    // The name is in lower case because registry value names ignore case.
    SetValue(kSessionManager, "pendingfilerenameoperations",
             plat::RegValue::String("setup.exe qvxinstall.log install.ini VERSION"));
    EXPECT_EQ(installation_->IsUninstallPending(), 0);
}

TEST_F(RegistryRead, TheScanStaysWithinTheData)
{
    CcDynStringList names;
    names.Split("setup.exe;qvxinstall.log;install.ini;VERSION", ";");
    // The count is given because the text contains zero bytes: 10 + 15 + 12 + 7 = 44, with no
    // terminator after VERSION. One byte less cuts the last name to VERSIO, which must not match
    // although the N is still there in memory.
    const std::string data("setup.exe\0qvxinstall.log\0install.ini\0VERSION", 44);
    // Unterminated: the last string ends with the data.
    EXPECT_EQ(Installation::PendingListCoversFiles(&names, data.data(), data.size()), 1);
    // The bytes past the count are never looked at.
    EXPECT_EQ(Installation::PendingListCoversFiles(&names, data.data(), data.size() - 1), 0);
}

}  // namespace

TEST_F(RegistryRead, TheGroupChooserListsOnlyTheFoldersOfCommonPrograms)
{
    const std::string programs = "C:\\Groups";
    // The folder to list comes from this registry value, so it is set before the groups are asked
    // for.
    SetValue("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Common Programs",
             plat::RegValue::String(programs));
    MakeDir(programs);
    MakeDir(programs + "\\Accessories");
    MakeDir(programs + "\\KV Quorvane");
    // A plain file beside the two folders; the count of 2 below shows that it is left out.
    ASSERT_TRUE(PutFile((programs + "\\note.lnk").c_str(), "x"));
    CcStringCollection groups;
    Make().ListProgramGroups(&groups);
    ASSERT_EQ(groups.Count(), 2);
    EXPECT_STREQ(groups.GetAt(0), "Accessories");
    EXPECT_STREQ(groups.GetAt(1), "KV Quorvane");

    // An empty path has to give an empty list, not the content of some other folder.
    SetValue("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Common Programs",
             plat::RegValue::String(""));
    CcStringCollection none;
    installation_->ListProgramGroups(&none);
    EXPECT_EQ(none.Count(), 0);
}
