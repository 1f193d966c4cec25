// Commit and rollback of step sequences on one prepared tree: after a commit
// the tree is what the steps left and no kept copy remains; after a rollback
// it is the tree from before, times, modes and link texts included.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "machinefile.h"
#include "tempmachine.h"
#include "transfs.h"
#include "transfstree.h"

namespace {

// Runs each listed sequence of steps on the same prepared tree and then ends the transaction in
// three ways: by commit, by rollback and by destroying the object. SetUp builds the tree, takes
// snapshots, runs the steps through RunStep and checks their codes and results, so each test body
// only ends the transaction and compares. After a commit the tree must equal the snapshot taken
// after the steps; after the other two it must equal the one taken before them. The temporary
// directory must look untouched in all three.
const std::string kSequenceRoot = "C:\\app";
const std::string kSequenceTemp = "C:\\WINDOWS\\TEMP";

enum class FsOp { Create, MkDir, RmDir, Remove, Move, Copy, Chmod };

// One call on the transaction and the code it must return. Paths are relative to kSequenceRoot,
// and the defaults suit a plain successful create, so {Create, "D\\f", "new"} means mode 0644 and
// TRANSFS_OK.
struct Step {
    FsOp op;
    const char* path;
    const char* arg = "";   // Create: the content; Move, Copy: the destination
    int mode = 0644;
    int code = TRANSFS_OK;
};

struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
    // Entries after the steps ("-" for missing); files without their time.
    std::vector<std::pair<const char*, const char*>> after;
};

// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of a dump of the bytes.
void PrintTo(const SequenceCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string SequenceAt(const char* rel)
{
    return kSequenceRoot + "\\" + rel;
}

// Returns void because the ASSERT_ macros need that; SetUp checks for a fatal failure afterwards.
// The fixed umask makes expected texts such as "d755" and "f644" the same wherever the tests run.
void PrepareTree()
{
    ::umask(022);
    ASSERT_EQ(plat::MakeDir(kSequenceRoot.c_str()), 0);
    ASSERT_TRUE(PutFile(SequenceAt("g").c_str(), "old g"));
    ASSERT_TRUE(PutFile(SequenceAt("ro").c_str(), "read only"));
    ASSERT_EQ(plat::SetPermissions(SequenceAt("ro").c_str(), 0444), 0);
    ASSERT_EQ(plat::MakeDir(SequenceAt("sub").c_str()), 0);
    ASSERT_TRUE(PutFile(SequenceAt("sub\\h").c_str(), "h"));
    // Set only after h has been written, because mode 0555 takes away the write permission needed
    // to add a file to sub.
    ASSERT_EQ(plat::SetPermissions(SequenceAt("sub").c_str(), 0555), 0);
    ASSERT_EQ(plat::MakeDir(SequenceAt("empty").c_str()), 0);
    ASSERT_EQ(plat::SetPermissions(SequenceAt("empty").c_str(), 0500), 0);
    ASSERT_EQ(plat::Symlink("g", SequenceAt("link").c_str()), 0);
    ASSERT_EQ(plat::Symlink("ro", SequenceAt("rolink").c_str()), 0);
    ASSERT_EQ(plat::Symlink("nowhere", SequenceAt("dangling").c_str()), 0);
    ASSERT_EQ(plat::Symlink("sub", SequenceAt("dirlink").c_str()), 0);
    // Old times, so that a file written anew cannot pass for the original.
    plat::FileTime old{1000000000, 0};
    for (const char* f : {"g", "ro", "sub\\h"})
        ASSERT_EQ(plat::SetTimes(SequenceAt(f).c_str(), &old, &old), 0);
}

// Turns one table row into a call and returns its TRANSFS_ code. For a create, success also needs
// the whole text written to the new descriptor; a short or failed write gives -1.
int RunStep(Transfs& fs, const Step& s)
{
    const std::string path = SequenceAt(s.path);
    const std::string arg = SequenceAt(s.arg);
    switch (s.op) {
    case FsOp::Create: {
        int fd = fs.OpenNewFile(path.c_str(), s.mode);
        if (fd < 0)
            return fs.GetError();
        // For a create, arg is the content and is taken as it stands; the joined path made from it
        // above serves only Move and Copy.
        std::string text = s.arg;
        int rc = plat::Write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())
                     ? fs.GetError() : -1;
        plat::Close(fd);
        return rc;
    }
    case FsOp::MkDir: return fs.MakeDir(path.c_str(), s.mode);
    case FsOp::RmDir: return fs.RemoveDir(path.c_str());
    case FsOp::Remove: return fs.RemoveFile(path.c_str());
    // The last argument decides what happens to the source: with 1 it is gone afterwards, with 0
    // it stays, as the MoveAndCopy row expects for g and ro.
    case FsOp::Move: return fs.MoveFile(path.c_str(), arg.c_str(), 1);
    case FsOp::Copy: return fs.MoveFile(path.c_str(), arg.c_str(), 0);
    case FsOp::Chmod: return fs.ChangeMode(path.c_str(), s.mode);
    }
    return -1;
}

// A step that fails can still leave a change to undo. In RemoveDirNotEmptyKeepsSearchBits the
// refused RmDir leaves sub at 755 instead of 555, and the rollback test demands 555 again. In
// ReplaceThenRemoveSameFile three steps hit g, and undoing them must bring back "old g", not
// "second" or "third".
const SequenceCase kCases[] = {
    {"CreateDirFileAndReplace",
     {{FsOp::MkDir, "D", "", 0755}, {FsOp::Create, "D\\f", "new"}, {FsOp::Create, "g", "new g", 0600}},
     {{"D", "d755"}, {"D\\f", "f644 new"}, {"g", "f600 new g"}}},
    {"CreateMakesMissingParents",
     {{FsOp::Create, "a\\b\\c\\f", "deep"}},
     {{"a", "d755"}, {"a\\b", "d755"}, {"a\\b\\c\\f", "f644 deep"}}},
    {"CreateReadOnly",
     {{FsOp::Create, "new", "written after the mode", 0444}},
     {{"new", "f444 written after the mode"}}},
    {"RemoveFiles",
     {{FsOp::Remove, "g"}, {FsOp::Remove, "ro"}, {FsOp::Remove, "missing", "", 0, TRANSFS_NOTFOUND}},
     {{"g", "-"}, {"ro", "-"}}},
    {"RemoveTreeBottomUp",
     {{FsOp::Remove, "sub\\h"}, {FsOp::RmDir, "sub"}, {FsOp::RmDir, "empty"}},
     {{"sub", "-"}, {"empty", "-"}}},
    {"RemoveDirNotEmptyKeepsSearchBits",
     {{FsOp::RmDir, "sub", "", 0, TRANSFS_NOTEMPTY}},
     {{"sub", "d755"}, {"sub\\h", "f644 h"}}},
    {"RemoveDirOfFileAndLink",
     {{FsOp::RmDir, "g", "", 0, TRANSFS_NOTDIR}, {FsOp::RmDir, "link", "", 0, TRANSFS_NOTDIR},
      {FsOp::RmDir, "none", "", 0, TRANSFS_NOTFOUND}},
     {{"g", "f644 old g"}, {"link", "l g"}}},
    {"MkDirExisting",
     {{FsOp::MkDir, "sub", "", 0755, TRANSFS_EXISTS}},
     {{"sub", "d555"}}},
    {"MoveAndCopy",
     {{FsOp::Move, "g", "moved\\g2"}, {FsOp::Copy, "ro", "ro2"}, {FsOp::Copy, "sub", "sub2", 0, TRANSFS_ISDIR}},
     {{"g", "-"}, {"moved\\g2", "f644 old g"}, {"ro", "f444 read only"}, {"ro2", "f444 read only"},
      {"sub2", "-"}}},
    {"MoveOverExisting",
     {{FsOp::Move, "g", "ro"}},
     {{"g", "-"}, {"ro", "f644 old g"}}},
    {"ChangeModes",
     {{FsOp::Chmod, "g", "", 0600}, {FsOp::Chmod, "sub", "", 0700}, {FsOp::Chmod, "rolink", "", 0777}},
     {{"g", "f600 old g"}, {"sub", "d700"}, {"ro", "f444 read only"}, {"rolink", "l ro"}}},
    {"RemoveLinks",
     {{FsOp::Remove, "rolink"}, {FsOp::Remove, "dangling"}, {FsOp::Remove, "dirlink"}},
     {{"rolink", "-"}, {"dangling", "-"}, {"dirlink", "-"}, {"ro", "f444 read only"}, {"sub", "d555"}}},
    {"ReplaceLinkByFile",
     {{FsOp::Create, "link", "now a file"}},
     {{"link", "f644 now a file"}, {"g", "f644 old g"}}},
    {"CreateOverDirectoryAndDanglingLink",
     {{FsOp::Create, "sub", "never", 0644, TRANSFS_ISDIR}, {FsOp::Create, "dangling", "now a file"}},
     {{"sub", "d555"}, {"sub\\h", "f644 h"}, {"dangling", "f644 now a file"}}},
    {"ReplaceThenRemoveSameFile",
     {{FsOp::Create, "g", "second"}, {FsOp::Create, "g", "third"}, {FsOp::Remove, "g"}},
     {{"g", "-"}}},
};

class TransfsSequence : public ::testing::TestWithParam<SequenceCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine.Ok());
        // A failed ASSERT_ inside PrepareTree only leaves that function, so this wrapper is needed
        // to stop SetUp before steps run on a half-built tree.
        ASSERT_NO_FATAL_FAILURE(PrepareTree());
        // Both snapshots must come after PrepareTree and before the first step, since they are the
        // state a rollback has to reach.
        before = TransfsSnapshot(kSequenceRoot);
        tempBefore = TransfsSnapshot(kSequenceTemp);
        for (const Step& s : GetParam().steps)
            EXPECT_EQ(RunStep(*fs, s), s.code) << s.path;
        done = TransfsSnapshot(kSequenceRoot);
        for (const auto& [rel, want] : GetParam().after)
            EXPECT_EQ(TransfsBrief(TransfsDescribe(SequenceAt(rel))), want) << rel;
    }

    TempMachine machine;
    // Held by pointer so that a test can destroy the transaction in its body and still look at the
    // tree. Declared after machine, it is also destroyed before it, so a late rollback still finds
    // the machine there.
    std::unique_ptr<Transfs> fs = std::make_unique<Transfs>();
    TransfsTree before;
    TransfsTree tempBefore;
    TransfsTree done;
};

TEST_P(TransfsSequence, CommitKeepsTheStepsAndDropsKeptCopies)
{
    EXPECT_EQ(fs->Commit(), TRANSFS_OK);
    EXPECT_EQ(fs->Steps(), 0);
    EXPECT_EQ(TransfsSnapshot(kSequenceRoot), done);
    EXPECT_EQ(TransfsSnapshot(kSequenceTemp), tempBefore);
}

TEST_P(TransfsSequence, RollbackRestoresTheTree)
{
    EXPECT_EQ(fs->Rollback(), TRANSFS_OK);
    EXPECT_EQ(fs->Steps(), 0);
    // File entries include the modification time, so g must read "f644 1000000000.0 old g" again;
    // a file rewritten with the same bytes would carry a new time and fail.
    EXPECT_EQ(TransfsSnapshot(kSequenceRoot), before);
    EXPECT_EQ(TransfsSnapshot(kSequenceTemp), tempBefore);
}

TEST_P(TransfsSequence, DestructorRollsBack)
{
    // Destroys the transaction with its steps neither committed nor rolled back. No return code is
    // available here, so only the two snapshots can show that the undo worked.
    fs.reset();
    EXPECT_EQ(TransfsSnapshot(kSequenceRoot), before);
    EXPECT_EQ(TransfsSnapshot(kSequenceTemp), tempBefore);
}

// Uses each case's name as the test name's suffix, so the names in kCases must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Steps, TransfsSequence, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
