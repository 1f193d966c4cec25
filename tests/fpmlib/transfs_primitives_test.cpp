// The unjournaled file operations of the file transaction, the journaling
// of steps that fail or have nothing to do, and the map to FPM_ERR_ codes.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "fpmcodes.h"
#include "fpmlogreader.h"
#include "machinefile.h"
#include "tempmachine.h"
#include "transfs.h"
#include "transfstree.h"

namespace {

// Checks what single file operations return and what they leave on disk, using a small tree built
// afresh for each fixture test. The FS_ calls act at once and add no journal entry, while steps
// such as OpenNewFile and MakePath are counted by Steps() and undone by Rollback. Results are read
// back from the disk through TransfsSnapshot and TransfsDescribe, so a refused call that still
// changed something is caught. Tests that loop over cases use a new Transfs for each pass where
// one pass's journal must not reach the next.
class TransfsPrimitives : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine.Ok());
        ASSERT_EQ(plat::MakeDir("C:\\app"), 0);
        ASSERT_TRUE(PutFile("C:\\app\\src", "source bytes"));
        // CopyFile compares descriptions that contain mode and time, so src gets values a newly
        // written file would not have by chance.
        ASSERT_EQ(plat::SetPermissions("C:\\app\\src", 0640), 0);
        plat::FileTime old{1000000000, 5000};
        ASSERT_EQ(plat::SetTimes("C:\\app\\src", &old, &old), 0);
        ASSERT_TRUE(PutFile("C:\\app\\dst", "destination"));
        ASSERT_EQ(plat::Symlink("src", "C:\\app\\link"), 0);
    }

    TempMachine machine;
    Transfs fs;
};

TEST_F(TransfsPrimitives, CopyFile)
{
    struct Case {
        const char* src;
        const char* dst;
        int code;
    };
    const Case cases[] = {
        {"C:\\app\\src", "C:\\app\\dst", TRANSFS_EXISTS},
        {"C:\\app\\src", "C:\\app\\link", TRANSFS_EXISTS},
        {"C:\\app", "C:\\app\\new", TRANSFS_ISDIR},
        {"C:\\app\\missing", "C:\\app\\new", TRANSFS_NOTFOUND},
        {"C:\\app\\link", "C:\\app\\new", TRANSFS_LINK},    // a link is not copied through
        {"", "C:\\app\\new", TRANSFS_INVAL},
        {"C:\\app\\src", "", TRANSFS_INVAL},
    };
    // Taken before the refused copies and compared after each one. The successful copy has to come
    // after the loop, because it adds an entry that this snapshot lacks.
    const TransfsTree before = TransfsSnapshot("C:\\app");
    for (const Case& c : cases) {
        EXPECT_EQ(fs.FS_copyFile(c.src, c.dst), c.code) << c.src << " -> " << c.dst;
        EXPECT_EQ(fs.GetError(), c.code);
        EXPECT_EQ(TransfsSnapshot("C:\\app"), before) << c.src << " -> " << c.dst;
    }
    ASSERT_EQ(fs.FS_copyFile("C:\\app\\src", "C:\\app\\copy"), TRANSFS_OK);
    // Both sides read "f640 1000000000.5000 source bytes", so the copy must carry over the mode
    // and the modification time down to the nanoseconds, not just the content.
    EXPECT_EQ(TransfsDescribe("C:\\app\\copy"), TransfsDescribe("C:\\app\\src"));
    EXPECT_EQ(fs.Steps(), 0);
}

// The calls build on each other: src replaces dst, then dst becomes fresh, so the bytes of src end
// up in fresh. By then link names a src that has moved away, and FS_removeFile has to act on the
// link entry itself.
TEST_F(TransfsPrimitives, MoveAndRemove)
{
    EXPECT_EQ(fs.FS_moveFile("C:\\app\\src", "C:\\app\\dst"), TRANSFS_EXISTS);
    EXPECT_EQ(fs.FS_moveFile("C:\\app", "C:\\app2"), TRANSFS_ISDIR);
    EXPECT_EQ(fs.FS_forcemoveFile("C:\\app\\src", "C:\\app\\dst"), TRANSFS_OK);
    EXPECT_EQ(GetFile("C:\\app\\dst"), "source bytes");
    EXPECT_EQ(fs.FS_forcemoveFile("C:\\app\\dst", "C:\\app\\fresh"), TRANSFS_OK);
    // Removing a link leaves its target.
    EXPECT_EQ(fs.FS_removeFile("C:\\app\\link"), TRANSFS_OK);
    EXPECT_EQ(fs.FS_removeFile("C:\\app\\link"), TRANSFS_NOTFOUND);
    EXPECT_EQ(GetFile("C:\\app\\fresh"), "source bytes");
    EXPECT_EQ(fs.FS_removeFile("C:\\app"), TRANSFS_ISDIR);
}

TEST_F(TransfsPrimitives, Directories)
{
    EXPECT_EQ(fs.FS_mkdir("C:\\app", 0755), TRANSFS_EXISTS);
    // FS_mkdir makes one level only; with C:\none absent it reports TRANSFS_NOTFOUND instead of
    // creating the parent, which is the work of MakePath.
    EXPECT_EQ(fs.FS_mkdir("C:\\none\\sub", 0755), TRANSFS_NOTFOUND);
    EXPECT_EQ(fs.FS_rmdir("C:\\app"), TRANSFS_NOTEMPTY);
    EXPECT_EQ(fs.FS_rmdir(nullptr), TRANSFS_INVAL);
    EXPECT_EQ(fs.Steps(), 0);
}

TEST_F(TransfsPrimitives, StepsThatFailOrFindNothingJournalNothing)
{
    EXPECT_EQ(fs.RemoveFile("C:\\app\\missing"), TRANSFS_NOTFOUND);
    EXPECT_EQ(fs.MakeDir("C:\\app", 0755), TRANSFS_EXISTS);
    EXPECT_EQ(fs.RemoveDir("C:\\app\\src"), TRANSFS_NOTDIR);
    // A mode change on a link reports success but does nothing: no step is counted below, and the
    // link's target src keeps its mode 640.
    EXPECT_EQ(fs.ChangeMode("C:\\app\\link", 0600), TRANSFS_OK);
    EXPECT_EQ(fs.MoveFile("C:\\app\\missing", "C:\\app\\x", 1), TRANSFS_NOTFOUND);
    EXPECT_EQ(fs.OpenNewFile("", 0644), -1);
    // OpenNewFile returns -1 for any of these failures, so the reason has to be read from GetError
    // before the next call on fs.
    EXPECT_EQ(fs.GetError(), TRANSFS_INVAL);
    // A file where a parent directory should be.
    EXPECT_EQ(fs.OpenNewFile("C:\\app\\src\\f", 0644), -1);
    EXPECT_EQ(fs.GetError(), TRANSFS_EXISTS);
    EXPECT_EQ(fs.Steps(), 0);
    EXPECT_EQ(TransfsBrief(TransfsDescribe("C:\\app\\src")), "f640 source bytes");
}

TEST_F(TransfsPrimitives, MakePathCreatesOnlyMissingParents)
{
    // The link's text "." makes dirlink lead back to C:\app, a directory that exists. The
    // TRANSFS_LINK expected below therefore comes from the link and not from a missing parent.
    ASSERT_EQ(plat::Symlink(".", "C:\\app\\dirlink"), 0);
    struct Case {
        const char* path;
        int code;
        int steps;
    };
    // The rows share one disk and their order matters. C:\a\b\f creates a and b, two steps; the
    // next row finds both and creates only c, one step.
    const Case cases[] = {
        {"C:\\f", TRANSFS_OK, 0},                 // in a drive's root directory
        {"\\f", TRANSFS_OK, 0},
        {"f", TRANSFS_OK, 0},                      // no directory part
        {"C:\\app\\f", TRANSFS_OK, 0},            // the parent exists
        {"C:\\app\\dirlink\\f", TRANSFS_LINK, 0}, // never a directory through a link
        {"C:\\app\\link\\f", TRANSFS_LINK, 0},
        {"C:\\a\\b\\f", TRANSFS_OK, 2},
        {"C:\\a\\b\\c\\", TRANSFS_OK, 1},        // a trailing separator names the directory
    };
    for (const Case& c : cases) {
        Transfs t;
        EXPECT_EQ(t.MakePath(c.path), c.code) << c.path;
        EXPECT_EQ(t.Steps(), c.steps) << c.path;
        // Without the commit, the destructor of t would roll back the new directories, and the
        // last row would have to create three instead of one.
        EXPECT_EQ(t.Commit(), TRANSFS_OK);
    }
    // Unless the link is the root the transaction works below.
    Transfs below;
    ASSERT_EQ(below.SetRoot("C:\\app\\dirlink"), TRANSFS_OK);
    EXPECT_EQ(below.MakePath("C:\\app\\dirlink\\f"), TRANSFS_OK);
    EXPECT_EQ(below.Steps(), 0);
    // Only the kind letter is compared, since the permission digits may depend on the umask. The
    // next line shows that MakePath creates the parents but never the file named last.
    EXPECT_EQ(TransfsDescribe("C:\\a\\b\\c").substr(0, 1), "d");
    EXPECT_EQ(TransfsDescribe("C:\\f"), "-");
}

// A new file gets the mode asked for, whatever the umask takes away from
// a create, in each directory and for each mode however often it comes.
TEST_F(TransfsPrimitives, NewFilesGetTheirModeWhateverTheUmask)
{
    struct Create {
        const char* path;
        int mode;
    };
    // The first create in m1 and in m2 also has to make the directory. Modes repeat and alternate
    // within a directory, so a mode left over from an earlier create would show up.
    const Create creates[] = {
        {"C:\\app\\m1\\a", 0644}, {"C:\\app\\m1\\b", 0644}, {"C:\\app\\m1\\c", 0755},
        {"C:\\app\\m1\\d", 0600}, {"C:\\app\\m1\\e", 0666}, {"C:\\app\\m1\\f", 0644},
        {"C:\\app\\m2\\g", 0640}, {"C:\\app\\m2\\h", 0777}, {"C:\\app\\m2\\i", 0000},
        {"C:\\app\\m1\\j", 0644}, {"C:\\app\\m1\\k", 04755}, {"C:\\app\\m2\\l", 0644},
    };
    // The umask belongs to the whole process, so the old value is kept here and set again after
    // the loop for the tests that run later.
    const mode_t saved = ::umask(022);
    // With mask 077 a plain create asking for 0644 would give 0600; the test still expects 0644.
    for (const mode_t mask : {022, 077, 0, 027, 007}) {
        ::umask(mask);
        Transfs t;
        for (const Create& c : creates) {
            const int fd = t.OpenNewFile(c.path, c.mode);
            ASSERT_GE(fd, 0) << c.path;
            EXPECT_EQ(t.GetError(), TRANSFS_OK) << c.path;
            EXPECT_EQ(plat::Close(fd), 0);
            plat::FileInfo info;
            ASSERT_EQ(plat::Stat(c.path, info), 0) << c.path;
            // Only the nine permission bits are compared: 04755 & 0777 is 0755, so the set-user-ID
            // bit is left out of the check.
            EXPECT_EQ(info.permissions, static_cast<uint32_t>(c.mode & 0777)) << c.path << " umask " << mask;
        }
        // Takes away the files and both directories, so the next mask again starts with creates
        // rather than replacements.
        EXPECT_EQ(t.Rollback(), TRANSFS_OK);
    }
    ::umask(saved);
}

// A file created in a directory that went since the last create there
// (by a step, a primitive or a rollback) makes the directory again.
TEST_F(TransfsPrimitives, ACreateAfterItsDirectoryWentMakesItAgain)
{
    struct Case {
        const char* how;
        // Makes directory d disappear through the same Transfs that created it, and returns false
        // if a call fails. The lambdas capture nothing, which lets them convert to this plain
        // function pointer.
        bool (*gone)(Transfs& t);
        int rollback;   // the first file's undo finds nothing after the primitives
    };
    const Case cases[] = {
        {"journaled removal",
         [](Transfs& t) {
             return t.RemoveFile("C:\\app\\d\\a") == TRANSFS_OK && t.RemoveDir("C:\\app\\d") == TRANSFS_OK;
         },
         TRANSFS_OK},
        {"primitives",
         [](Transfs& t) {
             return t.FS_removeFile("C:\\app\\d\\a") == TRANSFS_OK && t.FS_rmdir("C:\\app\\d") == TRANSFS_OK;
         },
         TRANSFS_NOTFOUND},
        {"rollback", [](Transfs& t) { return t.Rollback() == TRANSFS_OK; }, TRANSFS_OK},
    };
    const TransfsTree before = TransfsSnapshot("C:\\app");
    for (const Case& c : cases) {
        Transfs t;
        int fd = t.OpenNewFile("C:\\app\\d\\a", 0644);
        ASSERT_GE(fd, 0) << c.how;
        EXPECT_EQ(plat::Close(fd), 0);
        ASSERT_TRUE(c.gone(t)) << c.how;
        plat::FileInfo info;
        // Proves that d is really gone; otherwise the second create could succeed just by using
        // the old directory.
        ASSERT_NE(plat::Stat("C:\\app\\d", info), 0) << c.how;
        fd = t.OpenNewFile("C:\\app\\d\\b", 0644);
        ASSERT_GE(fd, 0) << c.how;
        EXPECT_EQ(t.GetError(), TRANSFS_OK) << c.how;
        EXPECT_EQ(plat::Close(fd), 0);
        ASSERT_EQ(plat::Stat("C:\\app\\d\\b", info), 0) << c.how;
        EXPECT_TRUE(info.isRegular) << c.how;
        // In the primitives row the journal still holds the create of a, whose file is already
        // gone, hence TRANSFS_NOTFOUND. The snapshot below shows that the rollback still undoes
        // the other entries, b and d included.
        EXPECT_EQ(t.Rollback(), c.rollback) << c.how;
        EXPECT_EQ(TransfsSnapshot("C:\\app"), before) << c.how;
    }
}

TEST(TransfsCodes, MapToFpmErrors)
{
    TempMachine machine;
    ASSERT_TRUE(machine.Ok());
    struct Case {
        int transfs;
        int fpm;
    };
    const Case cases[] = {
        {TRANSFS_OK, FPM_ERR_OK},          {TRANSFS_EXISTS, FPM_ERR_FILECOLLISION},
        {TRANSFS_ACCESS, FPM_ERR_PERMISSIONS}, {TRANSFS_PERM, FPM_ERR_PERMISSIONS},
        {TRANSFS_ROFS, FPM_ERR_PERMISSIONS}, {TRANSFS_NODEV, FPM_ERR_IO},
        {TRANSFS_BUSY, FPM_ERR_IO},        {TRANSFS_NOFILES, FPM_ERR_IO},
        {TRANSFS_IO, FPM_ERR_IO},          {TRANSFS_NOMEM, FPM_ERR_MEMORY},
        {TRANSFS_NOSPACE, FPM_ERR_NOSPACE}, {TRANSFS_NOTFOUND, FPM_ERR_INTERNAL},
        {TRANSFS_SHORTCOPY, FPM_ERR_INTERNAL}, {TRANSFS_OTHER, FPM_ERR_INTERNAL},
        {17, FPM_ERR_INTERNAL},            {99, FPM_ERR_INTERNAL},
    };
    int internal = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(TransfsToFPMError(c.transfs), c.fpm) << c.transfs;
        // The comparison counts as 1 or 0, so this sums the rows that expect FPM_ERR_INTERNAL.
        // Each such mapping must write exactly one log line, and the other rows none of that text.
        internal += c.fpm == FPM_ERR_INTERNAL;
    }
    int logged = 0;
    for (const std::string& m : FpmLogMessages(machine))
        logged += m == "FPM_ERR_INTERNAL\n";
    EXPECT_EQ(logged, internal);
}

} // namespace
