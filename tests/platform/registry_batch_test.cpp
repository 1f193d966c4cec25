// Batches of registry changes: one rewrite of the hive at the commit, the
// changes visible to this thread before it and to nobody else, a failed
// change or commit leaving what was there.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platfault.h"
#include "platio.h"
#include "platmachine.h"
#include "platregistry.h"
#include "tempmachine.h"

namespace {

using plat::RegBatch;
using plat::RegKey;
using plat::RegRoot;
using plat::RegStatus;
using plat::RegValue;

// Looks at one hive from two sides: through a key object on the thread that holds the batch, and
// as the raw text of HKLM.reg on disk. Set-up makes a key with one value and a nested subkey, then
// keeps the file text as the state to compare with. The tests open a batch, change values through
// that key and check what a read or the file shows around the commit.
class RegistryBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(hklm.Create("SOFTWARE\\Batch\\Kept\\Child", key), RegStatus::Ok);
        // Create left key on Child, so it is opened again one level up; "old" then lies beside
        // Kept.
        ASSERT_EQ(hklm.Open("SOFTWARE\\Batch", key), RegStatus::Ok);
        ASSERT_EQ(key.SetValue("old", RegValue::String("1")), RegStatus::Ok);
        before = HiveText();
    }
    void TearDown() override
    {
        // TearDown runs even after an ASSERT has left the test body, which is why the fault is
        // reset here.
        plat::SetMachineValue(machine.Root(), "Faults", "FailCall", nullptr);
        plat::RearmFaults();
    }
    std::string HiveText()
    {
        std::string text;
        plat::ReadWholeFile(machine.Root() + "/registry/HKLM.reg", text);
        return text;
    }
    std::string Value(const std::string& name)
    {
        RegValue v;
        std::string s;
        return key.GetValue(name, v) == RegStatus::Ok && v.GetString(s) ? s : "<none>";
    }

    TempMachine machine;
    const RegKey hklm{RegRoot::LocalMachine};
    RegKey key;
    std::string before;
};

TEST_F(RegistryBatch, ChangesAreReadHereAndWrittenTogetherAtTheCommit)
{
    RegBatch batch(RegRoot::LocalMachine);
    RegKey made;
    EXPECT_EQ(hklm.Create("SOFTWARE\\Batch\\New", made), RegStatus::Ok);
    EXPECT_EQ(made.SetValue("a", RegValue::String("x")), RegStatus::Ok);
    EXPECT_EQ(key.SetValue("b", RegValue::String("y")), RegStatus::Ok);
    EXPECT_EQ(key.DeleteValue("old"), RegStatus::Ok);
    {
        RegBatch joined(RegRoot::LocalMachine);   // joins: commits with the outer one
        EXPECT_EQ(key.SetValue("c", RegValue::String("z")), RegStatus::Ok);
        EXPECT_EQ(joined.Commit(), RegStatus::Ok);
    }
    EXPECT_EQ(Value("b"), "y");
    EXPECT_EQ(Value("c"), "z");
    EXPECT_EQ(Value("old"), "<none>");
    // The joined batch has already reported Ok for its commit, yet the file is unchanged: only the
    // outer commit writes.
    EXPECT_EQ(HiveText(), before);   // nothing written yet
    EXPECT_EQ(batch.Commit(), RegStatus::Ok);
    const std::string after = HiveText();
    for (const char* line : {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Batch\\New]", "\"a\"=\"x\"", "\"b\"=\"y\"", "\"c\"=\"z\""})
        EXPECT_NE(after.find(line), std::string::npos) << line << "\n" << after;
    EXPECT_EQ(after.find("\"old\""), std::string::npos) << after;
}

TEST_F(RegistryBatch, AFailedChangeLeavesTheOthers)
{
    RegBatch batch(RegRoot::LocalMachine);
    EXPECT_EQ(key.SetValue("b", RegValue::String("y")), RegStatus::Ok);
    // Kept still holds Child, so the delete is refused; the batch stays usable and commits "b".
    EXPECT_EQ(key.DeleteKey("Kept"), RegStatus::HasSubkeys);
    EXPECT_EQ(batch.Commit(), RegStatus::Ok);
    EXPECT_EQ(Value("b"), "y");
    RegKey kept;
    EXPECT_EQ(key.Open("Kept\\Child", kept), RegStatus::Ok);
}

TEST_F(RegistryBatch, AFailedCommitLeavesTheHiveAsItWas)
{
    RegBatch batch(RegRoot::LocalMachine);
    EXPECT_EQ(key.SetValue("b", RegValue::String("y")), RegStatus::Ok);
    EXPECT_EQ(key.DeleteValue("old"), RegStatus::Ok);
    ASSERT_EQ(plat::SetMachineValue(machine.Root(), "Faults", "FailCall", "1"), 0);
    ASSERT_EQ(plat::SetMachineValue(machine.Root(), "Faults", "Error", "EIO"), 0);
    // Armed after both changes were accepted, so that the commit meets the EIO and not SetValue or
    // DeleteValue.
    plat::RearmFaults();
    EXPECT_EQ(batch.Commit(), RegStatus::IoError);
    EXPECT_EQ(HiveText(), before);
    // The batch is still in scope, but reads no longer show its changes: the failed commit dropped
    // them.
    EXPECT_EQ(Value("old"), "1");
    EXPECT_EQ(Value("b"), "<none>");
}

} // namespace
