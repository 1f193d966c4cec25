/*
 * Applies the upgrade rules of an install.ini to a made-up previous installation in C:\prev, with
 * C:\new as the target. StageRules writes the rules, makes the object and has it write
 * upgrade.ini, which comes before the rule steps because moved files are recorded there. The move,
 * remove and settings steps then run singly or in that order, and the tests compare the file tree,
 * the recorded moves and the log. C:\outside holds a file that has to survive whatever the rules
 * say.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ccprofile.h"
#include "installmachine.h"

namespace {

using V = std::vector<std::string>;

const char* const kPrevious = "C:\\prev";
const char* const kRulesTarget = "C:\\new";

class UpgradeRules : public InstallMachine {
protected:
    void SetUp() override
    {
        InstallMachine::SetUp();
        // The previous installation, and a file outside it that no rule may reach.
        for (const char* dir : {"C:\\prev", "C:\\prev\\conf", "C:\\prev\\conf\\sub", "C:\\prev\\old",
                                "C:\\prev\\old\\deep", "C:\\prev\\emptydir", "C:\\prev\\fulldir",
                                "C:\\new", "C:\\outside"})
            MakeDir(dir);
        for (const char* file : {"C:\\prev\\conf\\a.txt", "C:\\prev\\conf\\sub\\b.txt", "C:\\prev\\data.db",
                                 "C:\\prev\\old\\deep\\x.dll", "C:\\prev\\tmp.log", "C:\\prev\\settings.ini",
                                 "C:\\prev\\fulldir\\f.txt", "C:\\outside\\precious.txt"})
            ASSERT_TRUE(PutFile(file, "x"));
    }

    TestInstallation& StageRules(const std::string& rules)
    {
        // The rules are found in two steps: the previous version "5.5" is looked up in the first
        // section, and its value names the section with the move, remove and settings lines. Each
        // rule line passed in must bring its own line break.
        PutDist("install.ini", "[qvx_upgrade_rules]\n5.5=rules55\n[rules55]\n" + rules);
        TestInstallation& installation = Make();
        // The -1 stands for a version part that is not known, and upgrade.ini then has no line for
        // it.
        installation.SetPrevious("5.5", 5, 5, -1);
        installation.SetTarget(kRulesTarget);
        EXPECT_EQ(installation.WriteUpgradeIni(), 100);
        return installation;
    }

    // The values of [moved files], in sorted order: the numbering follows
    // the walk and is not fixed.
    V MovedFiles(TestInstallation& installation)
    {
        CcDynStringList keys;
        // With a null key the call lists the key names of the section. Each name is then read for
        // its value, which is the new path of a moved file.
        CcIniReadList("moved files", nullptr, "", keys, installation.GetUpgradeIniPath());
        V out;
        for (int32_t i = 0; i < keys.Count(); ++i) {
            // An empty name is no entry and must not add an empty path to the result.
            if (*keys.GetAt(i) == '\0')
                continue;
            CcString value;
            CcIniReadString("moved files", keys.GetAt(i), "", value, installation.GetUpgradeIniPath());
            out.push_back(value.GetBuffer());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    void Apply(TestInstallation& installation, void (Installation::*step)(CcPath*))
    {
        // Each step gets a path object of its own, so nothing a step does to its argument can
        // reach the next one.
        CcPath previous(kPrevious);
        (installation.*step)(&previous);
    }
    void ApplyAll(TestInstallation& installation)
    {
        Apply(installation, &Installation::ApplyMoveRules);
        Apply(installation, &Installation::ApplyRemoveRules);
        Apply(installation, &Installation::ApplySettingsRules);
    }
};

TEST_F(UpgradeRules, UpgradeIniRecordsTheKnownVersionParts)
{
    TestInstallation& installation = StageRules("");
    EXPECT_STREQ(installation.GetUpgradeIniPath(), "C:\\new\\upgrade\\upgrade.ini");
    // The whole file is compared: with version 5.5 and -1 it holds major, minor and version and
    // nothing more.
    EXPECT_EQ(GetFile("C:\\new\\upgrade\\upgrade.ini"), "[upgrade]\nmajor=5\nminor=5\nversion=5.5\n\n");
}

TEST_F(UpgradeRules, MoveTakesFilesOutOfDirectoriesAndLeavesTheDirectories)
{
    // "conf" names a directory without the trailing separator.
    TestInstallation& installation = StageRules("move=conf;data.db;gone.txt\n");
    size_t mark = Mark();
    Apply(installation, &Installation::ApplyMoveRules);

    EXPECT_EQ(MovedFiles(installation), (V{"C:\\new\\upgrade\\conf\\a.txt", "C:\\new\\upgrade\\conf\\sub\\b.txt",
                                           "C:\\new\\upgrade\\data.db"}));
    EXPECT_TRUE(Exists("C:\\new\\upgrade\\conf\\sub\\b.txt"));
    EXPECT_FALSE(Exists("C:\\prev\\conf\\a.txt"));
    EXPECT_FALSE(Exists("C:\\prev\\conf\\sub\\b.txt"));
    // Only files are taken, so the emptied directory stays behind.
    EXPECT_TRUE(Exists("C:\\prev\\conf\\sub"));
    std::string log = LogSince(mark);
    EXPECT_NE(log.find("The file move C:\\prev\\data.db to C:\\new\\upgrade\\data.db succeeded.  Continuing ...\n"),
              std::string::npos) << log;
    EXPECT_NE(log.find("The file move C:\\prev\\conf\\a.txt to C:\\new\\upgrade\\conf\\a.txt succeeded."),
              std::string::npos) << log;
    EXPECT_NE(log.find("The file move C:\\prev\\gone.txt to C:\\new\\upgrade\\gone.txt failed.  Continuing ...\n"),
              std::string::npos) << log;
}

TEST_F(UpgradeRules, EntriesOutsideThePreviousDirectoryAreRefused)
{
    // A path through the parent, an absolute path, a lone separator, empty entries and the two dot
    // names. The remove rule also gets the directory form "../outside/".
    const std::string outside = "../outside/precious.txt;C:\\outside\\precious.txt;/;;..;.";
    TestInstallation& installation =
        StageRules("move=" + outside + "\nremove=" + outside + ";../outside/\nsettings=" + outside + "\n");
    size_t mark = Mark();
    ApplyAll(installation);

    EXPECT_EQ(GetFile("C:\\outside\\precious.txt"), "x");
    // Entries such as "/" and "." must not be taken for the previous directory itself, or this
    // file would be gone.
    EXPECT_TRUE(Exists("C:\\prev\\data.db"));
    EXPECT_EQ(MovedFiles(installation), V{});
    std::string log = LogSince(mark);
    EXPECT_NE(log.find("The upgrade rule entry ../outside/precious.txt does not name a path inside the "
                       "previous installation.  Skipping ...\n"),
              std::string::npos) << log;
    // Successful and failed moves both log a line that starts this way, so its absence shows that
    // no move was even tried.
    EXPECT_EQ(log.find("The file move"), std::string::npos) << log;
}

TEST_F(UpgradeRules, LinksAreMovedAndRemovedAsLinks)
{
    // One link lies inside a directory that is moved, the other is named directly by the remove
    // rule.
    ASSERT_EQ(plat::Symlink("C:\\outside", "C:\\prev\\conf\\linked"), 0);
    ASSERT_EQ(plat::Symlink("C:\\outside", "C:\\prev\\dirlink"), 0);
    TestInstallation& installation = StageRules("move=conf/\nremove=dirlink\n");
    Apply(installation, &Installation::ApplyMoveRules);
    Apply(installation, &Installation::ApplyRemoveRules);

    plat::FileInfo info;
    // LStat describes the link itself. A query that followed it would report the directory behind
    // it and could not show that the link was kept.
    ASSERT_EQ(plat::LStat("C:\\new\\upgrade\\conf\\linked", info), 0);
    EXPECT_TRUE(info.isLink);
    EXPECT_FALSE(Exists("C:\\prev\\dirlink"));
    EXPECT_FALSE(Exists("C:\\new\\upgrade\\conf\\linked\\precious.txt") && !info.isLink);
    EXPECT_EQ(GetFile("C:\\outside\\precious.txt"), "x");
}

TEST_F(UpgradeRules, NothingIsRemovedThroughALinkOnTheWay)
{
    ASSERT_EQ(plat::Symlink("C:\\outside", "C:\\prev\\dirlink"), 0);
    // The two rules use different separators, and both have to notice that the path passes through
    // a link. The link itself also stays, as the entry names something behind it.
    TestInstallation& installation = StageRules("remove=dirlink/precious.txt\nsettings=dirlink\\precious.txt\n");
    Apply(installation, &Installation::ApplyRemoveRules);
    Apply(installation, &Installation::ApplySettingsRules);
    EXPECT_EQ(GetFile("C:\\outside\\precious.txt"), "x");
    EXPECT_TRUE(Exists("C:\\prev\\dirlink"));
}

TEST_F(UpgradeRules, RemoveDeletesTreesAndFiles)
{
    // Deletion has to work for a read-only file as well.
    ASSERT_EQ(plat::SetWritable("C:\\prev\\tmp.log", false), 0);
    TestInstallation& installation = StageRules("remove=old/;tmp.log;missing.txt\n");
    Apply(installation, &Installation::ApplyRemoveRules);
    EXPECT_FALSE(Exists("C:\\prev\\old"));
    EXPECT_FALSE(Exists("C:\\prev\\tmp.log"));
    EXPECT_TRUE(Exists("C:\\prev\\data.db"));
}

TEST_F(UpgradeRules, SettingsRemoveFilesAndOnlyEmptyDirectories)
{
    // Unlike remove, settings does not delete a directory with content: emptydir goes, while
    // fulldir keeps its file. The trailing separator is optional here too.
    TestInstallation& installation = StageRules("settings=settings.ini;emptydir/;fulldir\n");
    Apply(installation, &Installation::ApplySettingsRules);
    EXPECT_FALSE(Exists("C:\\prev\\settings.ini"));
    EXPECT_FALSE(Exists("C:\\prev\\emptydir"));
    EXPECT_TRUE(Exists("C:\\prev\\fulldir\\f.txt"));
}

TEST_F(UpgradeRules, NoRuleForThePreviousVersionChangesNothing)
{
    TestInstallation& installation = StageRules("move=conf\nremove=old\nsettings=settings.ini\n");
    // Changed only after the rules for 5.5 were staged. The steps use the version the object holds
    // when they run, find no entry for 5.6 and leave files and log untouched.
    installation.SetPrevious("5.6", 5, 6, -1);
    size_t mark = Mark();
    ApplyAll(installation);
    EXPECT_TRUE(Exists("C:\\prev\\conf\\a.txt"));
    EXPECT_TRUE(Exists("C:\\prev\\old"));
    EXPECT_TRUE(Exists("C:\\prev\\settings.ini"));
    EXPECT_EQ(LogSince(mark), "");
}

} // namespace
