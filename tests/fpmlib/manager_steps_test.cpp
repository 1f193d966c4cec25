// Step commands of an install: expanded values with blanks stay one
// argument, the program runs in its own directory, failures only leave
// rows after the commit; and a cancel at each stage of the install.
#include "managerfixture.h"

#include "fpmanager.h"
#include "fpmcodes.h"
#include "fpmpackage.h"
#include "managerprogress.h"
#include "stephelper.h"

namespace {

// What %QVXROOT%\bin\step.exe in the step elements expands to; the log and row checks compare
// against this form.
const std::string kHelper = std::string(kTarget) + "\\bin\\step.exe";

class ManagerSteps : public ManagerTest {
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        // Needs the machine, which the base SetUp prepares.
        InstallStepHelper(machine, kHelper);
        // A host path, because the helper is a host program and writes to it directly.
        marker = machine.Root() + "/marker.txt";
    }
    // A step element running the helper with the exit code and arguments.
    std::string Step(const char* step, int code, const std::string& args) const
    {
        // The arguments go into the element unchanged: a caller quotes an argument with blanks
        // itself and must keep characters out that mean something in XML.
        return std::string("<") + step + ">%QVXROOT%\\bin\\step.exe " + marker + " " + std::to_string(code) + " "
            + args + "</" + step + ">";
    }
    // Each run of the helper adds a line with its working directory and its arguments, joined by
    // "|", so the text shows which steps ran and in what order.
    std::string Marker() { return FpmReadHostFile(marker); }

    std::string marker;
};

TEST_F(ManagerSteps, ExpandedValuesWithBlanksStayOneArgument)
{
    // The first argument gets its blanks from the expanded value and has no quotes; the second is
    // quoted in the package. Both have to arrive whole.
    const std::string steps = Step("PreStart", 0, "pre %QVXROOT%\\data") + Step("PostInstall", 0, "post \"a b\"");
    EXPECT_EQ(Install({Package("a.fpm", {"a", "1.0", {{"a.txt", "alpha"}}, steps})}), 0);
    const std::string bin = machine.Host(std::string(kTarget) + "\\bin");
    // The working directory appears as a host path, while the argument keeps its Windows form.
    // PreStart runs before PostInstall.
    EXPECT_EQ(Marker(), bin + "|pre|" + kTarget + "\\data\n" + bin + "|post|a b\n");
    const std::string log = FpmLogText(machine);
    EXPECT_NE(log.find("Execute Command: a,1.0,PreStart): \"" + kHelper + "\" "), std::string::npos) << log;
}

TEST_F(ManagerSteps, FailingStepsAfterTheCommitOnlyLeaveRows)
{
    // Two kinds of failure: a program that runs and exits with 3, and a command whose value cannot
    // be expanded, so that nothing is run.
    const std::string steps = Step("PreStart", 3, "pre") + "<PostInstall>%NO_SUCH_VALUE%\\x.exe</PostInstall>";
    EXPECT_EQ(Install({Package("a.fpm", {"a", "1.0", {{"a.txt", "alpha"}}, steps})}), 0);
    const std::vector<std::string> rows = Rows(results, true);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "0 a 1.0 C:\\pkgs\\a.fpm");
    // Just the start is compared, because the rest of the command line holds the marker's path,
    // which depends on the machine's root.
    EXPECT_EQ(rows[1].rfind("17 a 1.0 \"" + kHelper + "\" ", 0), 0u) << rows[1];
    // A command that cannot be expanded is shown as the package wrote it.
    EXPECT_EQ(rows[2], "7 a 1.0 %NO_SUCH_VALUE%\\x.exe");
    EXPECT_EQ(Installed(), (std::vector<std::string>{"a 1.0"}));
    const std::string log = FpmLogText(machine);
    EXPECT_NE(log.find("prestart step failed for a\n"), std::string::npos);
    EXPECT_NE(log.find("postinstall step failed for a\n"), std::string::npos);
}

TEST_F(ManagerSteps, UpgradeRunsTheOldPreRemoveAndTheNewSteps)
{
    // The old package has just a PreRemove and the new one just a PostInstall, so each marker line
    // tells whose step ran.
    EXPECT_EQ(Install({Package("a1.fpm", {"a", "1.0", {{"a.txt", "one"}}, Step("PreRemove", 0, "old-preremove")})}),
              0);
    EXPECT_EQ(Install({Package("a2.fpm", {"a", "2.0", {{"a.txt", "two"}}, Step("PostInstall", 0, "new-post")})}), 0);
    const std::string bin = machine.Host(std::string(kTarget) + "\\bin");
    EXPECT_EQ(Marker(), bin + "|old-preremove\n" + bin + "|new-post\n");
}

// A failing PreRemove does not stop a remove; an unknown step name is
// refused without a row.
TEST_F(ManagerSteps, RemoveGoesOnPastAFailingPreRemove)
{
    ASSERT_EQ(Install({Package("a.fpm", {"a", "1.0", {{"a.txt", "one"}}, Step("PreRemove", 3, "stop")})}), 0);
    results.RemoveAll();
    EXPECT_EQ(FPM::Remove("a", &results), 0);
    const std::vector<std::string> rows = Rows(results);
    ASSERT_EQ(rows.size(), 2u);
    // The failed step's row comes before the row of the removal itself, and the call still returns
    // 0.
    EXPECT_EQ(rows[0], "17 a 1.0");
    EXPECT_EQ(rows[1], "0 a 1.0");
    EXPECT_FALSE(Exists(App("a.txt")));
    EXPECT_TRUE(Installed().empty());

    FPManager manager;
    FPMPackage package;
    EXPECT_EQ(manager.RunStep(package, "PreInstall", &results), FPM_ERR_ARGUMENT);
    // A known step that the package does not define counts as done. Neither call adds a row, so
    // the count stays at the two from the remove.
    EXPECT_EQ(manager.RunStep(package, "PreStart", &results), FPM_ERR_OK);
    EXPECT_EQ(results.Count(), 2);
}

// The new payload cannot be written: the old package's files and entry come
// back and its PostInstall restarts what its PreRemove stopped.
TEST_F(ManagerSteps, ARolledBackUpgradeRestartsTheOldPackage)
{
    const std::string steps = Step("PreRemove", 0, "stop") + Step("PostInstall", 0, "start");
    ASSERT_EQ(Install({Package("a1.fpm", {"a", "1.0", {{"a.txt", "one"}}, steps})}), 0);
    // A file stands where the new package wants its target directory, so the upgrade fails after
    // the old PreRemove has run.
    WriteHost(std::string(kTarget) + "\\blocked", "a file");
    EXPECT_NE(Install({Package("a2.fpm", {"a", "2.0", {{"a.txt", "two"}}, "", "%QVXROOT%\\blocked"})}), 0);
    const std::string bin = machine.Host(std::string(kTarget) + "\\bin");
    // The lines are the PostInstall of the first install, the PreRemove of the upgrade, and the
    // PostInstall again after the rollback.
    EXPECT_EQ(Marker(), bin + "|start\n" + bin + "|stop\n" + bin + "|start\n");
    EXPECT_EQ(ReadHost(App("a.txt")), "one");
    EXPECT_EQ(Installed(), (std::vector<std::string>{"a 1.0"}));
    EXPECT_NE(FpmLogText(machine).find("Rolling back files and database\n"), std::string::npos);
}

// Each failing PreRemove of an upgrade leaves its rows: the pass goes on to
// the next package, and the rollback restarts both.
TEST_F(ManagerSteps, EveryFailingPreRemoveOfAnUpgradeLeavesItsRow)
{
    const std::string steps = "<PreRemove>%NO_SUCH_VALUE%\\x.exe</PreRemove>" + Step("PostInstall", 0, "start");
    ASSERT_EQ(Install({Package("a1.fpm", {"a", "1.0", {{"a.txt", "one"}}, steps}),
                       Package("b1.fpm", {"b", "1.0", {{"b.txt", "one"}}, steps})}),
              0);
    // Unlike in a plain remove, a failing PreRemove makes the upgrade fail.
    EXPECT_EQ(Install({Package("a2.fpm", {"a", "2.0", {{"a.txt", "two"}}}),
                       Package("b2.fpm", {"b", "2.0", {{"b.txt", "two"}}})}),
              FPM_ERR_NOTFOUND);
    // Each package gives two rows: the step's own with the command as written, then one for the
    // package with an empty detail.
    EXPECT_EQ(Rows(results, true),
              (std::vector<std::string>{"7 a 1.0 %NO_SUCH_VALUE%\\x.exe", "7 a 1.0 ", "7 b 1.0 %NO_SUCH_VALUE%\\x.exe",
                                        "7 b 1.0 "}));
    EXPECT_EQ(ReadHost(App("a.txt")), "one");
    EXPECT_EQ(ReadHost(App("b.txt")), "one");
    std::vector<std::string> installed = Installed();
    std::sort(installed.begin(), installed.end());
    EXPECT_EQ(installed, (std::vector<std::string>{"a 1.0", "b 1.0"}));
    const std::string bin = machine.Host(std::string(kTarget) + "\\bin");
    // Two starts come from the first install and two from the rollback. The PreRemove commands
    // could not be expanded, so they leave no line.
    EXPECT_EQ(Marker(), bin + "|start\n" + bin + "|start\n" + bin + "|start\n" + bin + "|start\n");
}

// An upgrade, so the PreRemove and removal stages have work as well.
TEST_F(ManagerSteps, ACancelBeforeTheCommitRollsBackAndAfterItIsIgnored)
{
    // old.txt is missing from 2.0, so the upgrade has a file to take away and a rollback one to
    // bring back.
    ASSERT_EQ(Install({Package("a1.fpm", {"a", "1.0", {{"a.txt", "one"}, {"old.txt", "old"}}})}), 0);
    const std::string upgrade =
        Package("a2.fpm", {"a", "2.0", {{"a.txt", "two"}}, Step("PostInstall", 0, "post")});
    // Stages 2 to 7 lie before the commit. Each of those rounds must leave 1.0 in place, as the
    // next one starts from it, so stage 8, where the upgrade goes through, has to come last.
    for (int stage = 2; stage <= 8; ++stage) {
        CancelAtStage progress(stage);
        const int rc = Install({upgrade}, &progress);
        if (stage < 8) {
            EXPECT_EQ(rc, FPM_ERR_ABORTED) << stage;
            // Without this an empty list would pass the loop over the rows below.
            EXPECT_FALSE(results.Count() == 0) << stage;
            for (const std::string& row : Rows(results))
                EXPECT_EQ(row.rfind("25 ", 0), 0u) << stage << " " << row;
            EXPECT_EQ(ReadHost(App("a.txt")), "one") << stage;
            EXPECT_TRUE(Exists(App("old.txt"))) << stage;
            EXPECT_EQ(Installed(), (std::vector<std::string>{"a 1.0"})) << stage;
            // The marker appears when the helper runs, so its absence shows that PostInstall was
            // not reached.
            EXPECT_FALSE(Exists(marker)) << stage;
        } else {
            EXPECT_EQ(rc, FPM_ERR_OK);
            EXPECT_EQ(Rows(results), (std::vector<std::string>{"0 a 2.0"}));
            EXPECT_EQ(ReadHost(App("a.txt")), "two");
            EXPECT_EQ(Installed(), (std::vector<std::string>{"a 2.0"}));
            // Even with the sink refusing at stage 8, the PostInstall still runs.
            EXPECT_NE(Marker().find("|post\n"), std::string::npos);
        }
    }
}

} // namespace
