// FPMInstallPackage: a payload installed into a transaction that commits or
// rolls back (pre-existing files, links and modes come back exactly), names
// that would leave the root, roots that cannot be made, damaged payloads, a
// full disk and the entry types a package may not carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

#include "fpmcodes.h"
#include "fpmheadernames.h"
#include "fpmheadertree.h"
#include "fpmlogreader.h"
#include "fpmregistry.h"
#include "fpmresult.h"
#include "installpackage.h"
#include "markupnode.h"
#include "pkgfiletesting.h"
#include "platfile.h"
#include "tempmachine.h"
#include "transfs.h"
#include "transfstree.h"

namespace {

// Lies under \src, which DriveSnapshot leaves out, so writing the next package does not disturb a
// comparison of the drive before and after.
const char* const kPackage = "C:\\src\\p.fpm";

// The default root resolves through the QVXROOT value stored in SetUp. The name, version and
// description come back in the result rows, as p, 1.0 and Probe.
std::string Fragment(const std::string& root = "<InstallRoot>%QVXROOT%</InstallRoot>")
{
    return "<Name>p</Name><Version>1.0</Version><Description>Probe</Description>" + root;
}

// Flattens the results to one string a row, in the order code, name, version, file, description,
// extra. A root that is a file gives 8|p|1.0|C:\file|Probe|0.
std::vector<std::string> InstallerRows(const FPMResultList& results)
{
    std::vector<std::string> rows;
    for (int32_t i = 0; i < results.Count(); ++i) {
        const FPMResult* r = results.GetAt(i);
        rows.push_back(std::to_string(r->code) + "|" + r->name.GetBuffer() + "|" + r->version.GetBuffer() + "|"
                       + r->file.GetBuffer() + "|" + r->description.GetBuffer() + "|"
                       + std::to_string(r->extra));
    }
    return rows;
}

// The drive without the package manager's home, whose log grows with every line.
TransfsTree DriveSnapshot()
{
    TransfsTree tree = TransfsSnapshot("C:");
    // The loop head has no step because erase already returns the next entry; stepping again would
    // skip one. rfind with position 0 tests for a prefix, so a name that merely begins with \src,
    // such as \src2, is left out too, and no test should put files there that it wants compared.
    for (auto it = tree.begin(); it != tree.end();)
        it = it->first.rfind("\\WINDOWS", 0) == 0 || it->first.rfind("\\src", 0) == 0 ? tree.erase(it)
                                                                                       : std::next(it);
    return tree;
}

// Gives the mode the header lists for an installed path. The path must be the full one, such as
// C:\Target\bin, so this is for a header whose package has been installed. A listed file without a
// mode and a path that is not listed give different texts.
std::string ModeOf(const MarkupNode* header, const std::string& path)
{
    const MarkupNode* files = fpmtree::Element(header, fpmhdr::kFiles);
    for (const MarkupNode* f = MarkupNode::GetFirstChild(files); f != nullptr; f = f->GetNextSibling())
        if (path == fpmtree::ChildText(f, fpmhdr::kName)) {
            const char* mode = fpmtree::ChildText(f, fpmhdr::kMode);
            return mode != nullptr ? mode : "<none>";
        }
    return "<unlisted>";
}

// Words the mode on disk as the header does, in octal with the type bits in front: a file with
// 0755 gives 100755, a directory with 0755 gives 40755. That lets the two be compared as strings.
std::string StatMode(const char* path)
{
    plat::FileInfo info;
    if (plat::Stat(path, info) != 0)
        return "<missing>";
    char text[16];
    std::snprintf(text, sizeof text, "%o", (info.isDir ? 040000u : 0100000u) | info.permissions);
    return text;
}

// Prepares the registry value and the package's directory but not C:\Target. A test that needs the
// root to exist makes it itself; in the others, a root left behind shows in the snapshot.
class Installer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine_.Ok());
        FPMRegistry registry;
        CcString root("C:\\Target");
        ASSERT_EQ(registry.Set("QVXROOT", &root), 0);
        ASSERT_EQ(plat::MakeDir("C:\\src"), 0);
    }

    // Installs kPackage into the transaction.
    int Install(Transfs& transfs, FPMResultList& results)
    {
        // The package object ends with this call while the transaction belongs to the caller, so a
        // commit or rollback afterwards must not need the package.
        FPMInstallPackage package(kPackage);
        return package.Install(transfs, results);
    }

    // Installs kPackage into a transaction that is rolled back at once.
    int InstallThenRollBack(std::vector<std::string>& rows)
    {
        // Rolls back after a failed install too, since Install leaves undoing its steps to the
        // owner of the transaction. The return code is that of the install; the rollback is
        // checked separately.
        Transfs transfs;
        FPMResultList results;
        const int rc = Install(transfs, results);
        rows = InstallerRows(results);
        EXPECT_EQ(transfs.Rollback(), 0);
        return rc;
    }

    TempMachine machine_;
};

// Installs the same package twice over the same old tree. The first run is rolled back and must
// restore that tree exactly, which also gives the second run, the committed one, its starting
// point.
TEST_F(Installer, CommitKeepsThePayloadAndRollbackPutsTheOldTreeBack)
{
    // bin/ has an entry of its own, while etc/ has none and is already on the drive. The modes
    // differ between files so that a mode lost on the way shows.
    ASSERT_TRUE(PutFile(kPackage, BuildPackageText(Fragment(), {PayloadDir("bin/"),
                                                               PayloadEntry("bin/tool", "new tool", '0', 0100755),
                                                               PayloadEntry("etc/conf.ini", "new conf", '0', 0100640),
                                                               PayloadEntry("readme.txt", Noise(5000, 1))})));
    // What the package meets: an older readme with its own mode, a link where
    // it puts a file, and files it does not know.
    ASSERT_EQ(plat::MakeDir("C:\\Target"), 0);
    ASSERT_EQ(plat::MakeDir("C:\\Target\\etc"), 0);
    ASSERT_TRUE(PutFile("C:\\Target\\readme.txt", "old readme"));
    // Differs from the 0644 the package's readme gets, so a rollback that restored the bytes but
    // not the mode would fail the comparison.
    ASSERT_EQ(plat::SetPermissions("C:\\Target\\readme.txt", 0600), 0);
    ASSERT_TRUE(PutFile("C:\\Target\\keep.txt", "kept"));
    // The link leads to keep.txt. Installing conf.ini has to replace the link itself; writing
    // through it would change keep.txt, which is compared with its old state after the commit.
    ASSERT_EQ(plat::Symlink("../keep.txt", "C:\\Target\\etc\\conf.ini"), 0);
    const TransfsTree before = DriveSnapshot();

    {
        Transfs transfs;
        FPMResultList results;
        // Kept as a named object here, unlike in Install, because the modes are read from its
        // header after the install.
        FPMInstallPackage package(kPackage);
        ASSERT_EQ(package.Install(transfs, results), 0) << ::testing::PrintToString(InstallerRows(results));
        EXPECT_TRUE(results.Count() == 0) << ::testing::PrintToString(InstallerRows(results));
        EXPECT_EQ(GetFile("C:\\Target\\bin\\tool"), "new tool");
        EXPECT_EQ(GetFile("C:\\Target\\readme.txt"), Noise(5000, 1));
        // The leading f is for a plain file, so this also shows that the link is gone.
        EXPECT_EQ(TransfsDescribe("C:\\Target\\etc\\conf.ini").substr(0, 4), "f640");
        // Every listed file carries the mode it has on disk.
        for (const char* path : {"C:\\Target\\bin", "C:\\Target\\bin\\tool", "C:\\Target\\etc\\conf.ini",
                                 "C:\\Target\\readme.txt"})
            EXPECT_EQ(ModeOf(package.GetNode(), path), StatMode(path)) << path;
        EXPECT_EQ(ModeOf(package.GetNode(), "C:\\Target\\bin\\tool"), "100755");
        EXPECT_EQ(ModeOf(package.GetNode(), "C:\\Target\\readme.txt"), "100644");
        EXPECT_EQ(transfs.Rollback(), 0);
    }
    // Compared once the block has ended, so whatever the transaction and the package do on
    // destruction is covered too.
    EXPECT_EQ(DriveSnapshot(), before);
    // The copies kept of the replaced files must have left the temporary directory after a
    // rollback as well.
    EXPECT_TRUE(TempDirNames().empty());

    {
        Transfs transfs;
        FPMResultList results;
        ASSERT_EQ(Install(transfs, results), 0);
        EXPECT_EQ(transfs.Commit(), 0);
    }
    TransfsTree after = DriveSnapshot();
    // The [] lookup gives an empty entry for a missing path, so a file that was not installed
    // fails this comparison instead of throwing. It may add that entry, which is why this tree is
    // not const.
    EXPECT_EQ(TransfsBrief(after["\\Target\\bin\\tool"]), "f755 new tool");
    EXPECT_EQ(TransfsBrief(after["\\Target\\etc\\conf.ini"]), "f640 new conf");
    EXPECT_EQ(after["\\Target\\keep.txt"], before.at("\\Target\\keep.txt"));
    EXPECT_EQ(TransfsBrief(after["\\Target\\readme.txt"]).substr(0, 5), "f644 ");
    // The replaced files' kept copies went with the commit.
    EXPECT_TRUE(TempDirNames().empty());
    EXPECT_NE(FpmLogText(machine_).find("Install files for package p 1.0\n"), std::string::npos);
}

// Names from the header that would put a file anywhere but under the root
// are refused before anything is written, the root included.
TEST_F(Installer, NamesThatLeaveTheRootAreRefusedBeforeAnythingIsWritten)
{
    // An absolute path of the machine underneath, pointing into the directory that stands for
    // drive C:. The next name is the same path with backslashes, as both separators have to be
    // recognised.
    std::string hostAbsolute = machine_.Host("C:\\") + "/escaped.txt";
    std::string hostBackslashed = hostAbsolute;
    std::replace(hostBackslashed.begin(), hostBackslashed.end(), '/', '\\');
    const std::vector<std::string> names = {
        "../escaped.txt", "..\\escaped.txt", "sub/../../escaped.txt", "sub/..", "./escaped.txt",
        "sub/./escaped.txt", "sub//escaped.txt", "C:\\escaped.txt", "c:escaped.txt", hostAbsolute,
        hostBackslashed,
    };
    const TransfsTree before = DriveSnapshot();
    for (const std::string& name : names) {
        // A good name comes first. If names were checked one at a time while writing, first.txt
        // would already be on the drive when the bad one is refused.
        ASSERT_TRUE(PutFile(kPackage, BuildPackageText(Fragment(), {PayloadEntry("first.txt", "1"),
                                                                   PayloadEntry(name, "escaped")})));
        Transfs transfs;
        FPMResultList results;
        EXPECT_EQ(Install(transfs, results), FPM_ERR_CORRUPT) << name;
        // The row shows the name as the header spells it, not joined to the root, since the
        // refusal comes before there is an installed path.
        EXPECT_EQ(InstallerRows(results), (std::vector<std::string>{"5|p|1.0|" + name + "|Probe|0"})) << name;
        // No step was recorded, so there is nothing to roll back; the unchanged drive confirms
        // that nothing was written outside the transaction either.
        EXPECT_EQ(transfs.Steps(), 0) << name;
        EXPECT_EQ(DriveSnapshot(), before) << name;
    }
}

TEST_F(Installer, RootsThatCannotBeMade)
{
    ASSERT_TRUE(PutFile("C:\\file", "a file where the root should be"));
    // The file column depends on how far the install got. Without a resolved root it is empty;
    // when the root is known but a file stands in its place, the row names that path.
    struct Case {
        const char* label;
        std::string root;
        int rc;
        std::vector<std::string> rows;
    } const cases[] = {
        {"no root", "", FPM_ERR_CORRUPT, {"5|p|1.0||Probe|0"}},
        {"absent value", "<InstallRoot>%NOSUCHVALUE%\\x</InstallRoot>", FPM_ERR_NOTFOUND, {"7|p|1.0||Probe|0"}},
        {"root is a file", "<InstallRoot>C:\\file</InstallRoot>", FPM_ERR_FILECOLLISION, {"8|p|1.0|C:\\file|Probe|0"}},
    };
    const TransfsTree before = DriveSnapshot();
    for (const Case& c : cases) {
        ASSERT_TRUE(PutFile(kPackage, BuildPackageText(Fragment(c.root), {PayloadEntry("a.txt", "a")})));
        std::vector<std::string> rows;
        EXPECT_EQ(InstallThenRollBack(rows), c.rc) << c.label;
        EXPECT_EQ(rows, c.rows) << c.label;
        EXPECT_EQ(DriveSnapshot(), before) << c.label;
    }
    EXPECT_NE(FpmLogText(machine_).find("Can't create directory: C:\\file\n"), std::string::npos);

    FPMResultList results;
    Transfs transfs;
    // There is no header to read here, so name, version and description are empty as well and the
    // row comes down to its code and the extra 0.
    FPMInstallPackage missing("C:\\src\\missing.fpm");
    EXPECT_EQ(missing.Install(transfs, results), FPM_ERR_IO);
    EXPECT_EQ(InstallerRows(results), (std::vector<std::string>{"4|||||0"}));
}

// A missing root is made with its parents; a bare drive needs nothing made.
TEST_F(Installer, ARootIsMadeWithItsParentsOrUsedAsItIs)
{
    const TransfsTree before = DriveSnapshot();
    // The first root needs three directories made. The second is the drive itself, where the file
    // lands as C:\a.txt.
    for (const char* root : {"C:\\deep\\er\\root", "C:"}) {
        ASSERT_TRUE(PutFile(kPackage, BuildPackageText(Fragment(std::string("<InstallRoot>") + root + "</InstallRoot>"),
                                                       {PayloadEntry("a.txt", "a")})));
        Transfs transfs;
        FPMResultList results;
        ASSERT_EQ(Install(transfs, results), 0) << root;
        EXPECT_EQ(GetFile((std::string(root) + "\\a.txt").c_str()), "a") << root;
        // Has to remove the parents made for the root too, not just the file and the last
        // directory, or \deep would remain in the snapshot.
        EXPECT_EQ(transfs.Rollback(), 0);
        EXPECT_EQ(DriveSnapshot(), before) << root;
    }
}

TEST_F(Installer, ADamagedPayloadFailsAndRollsBack)
{
    ASSERT_EQ(plat::MakeDir("C:\\Target"), 0);
    // An older file under the name of the middle entry, so that an install which fails after
    // replacing it has something to put back.
    ASSERT_TRUE(PutFile("C:\\Target\\b.bin", "old b"));
    const TransfsTree before = DriveSnapshot();
    struct Case {
        const char* label;
        fpmpack::Hostile damage;
        int rc;
    } const cases[] = {
        {"cut stream", fpmpack::Hostile::Truncated, FPM_ERR_CORRUPT},
        {"bad checksum", fpmpack::Hostile::BadChecksum, FPM_ERR_CORRUPT},
        {"pax header", fpmpack::Hostile::Pax, FPM_ERR_UNSUPPORTED},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PutFile(kPackage, BuildPackageText(Fragment(), {PayloadEntry("a.bin", Noise(20000, 2)),
                                                                   PayloadEntry("b.bin", Noise(20000, 3)),
                                                                   PayloadEntry("c.bin", Noise(20000, 4))},
                                                       {c.damage})));
        std::vector<std::string> rows;
        EXPECT_EQ(InstallThenRollBack(rows), c.rc) << c.label;
        ASSERT_FALSE(rows.empty()) << c.label;
        // The row of the code returned names the package and its file.
        EXPECT_EQ(rows.back(), std::to_string(c.rc) + "|p|1.0|" + kPackage + "|Probe|0") << c.label;
        EXPECT_EQ(DriveSnapshot(), before) << c.label;
    }
}

TEST_F(Installer, AFullDiskFailsWithNoSpaceAndRollsBack)
{
    ASSERT_EQ(plat::MakeDir("C:\\Target"), 0);
    // The file that will not fit also has an older version, so running out of space must not cost
    // the old contents.
    ASSERT_TRUE(PutFile("C:\\Target\\big.bin", "old big"));
    ASSERT_TRUE(PutFile(kPackage, BuildPackageText(Fragment(), {PayloadEntry("small.txt", "small"),
                                                               PayloadEntry("big.bin", Noise(60000, 5))})));
    const TransfsTree before = DriveSnapshot();
    // Leaves 20000 bytes beyond what is in use. small.txt fits and big.bin with its 60000 does
    // not, so the failure comes part-way through the install. DriveUsed is read after the package
    // is written, which keeps the package from eating into that room.
    machine_.SetDriveSize('C', DriveUsed(machine_) + 20000);
    std::vector<std::string> rows;
    EXPECT_EQ(InstallThenRollBack(rows), FPM_ERR_NOSPACE);
    // One row, naming the file that ran out of room by its installed path.
    EXPECT_EQ(rows, (std::vector<std::string>{"20|p|1.0|C:\\Target\\big.bin|Probe|0"}));
    machine_.SetDriveSize('C', 0);
    EXPECT_EQ(DriveSnapshot(), before);
    EXPECT_TRUE(TempDirNames().empty());
}

// Starts from a plain payload of one directory and one file and spoils it in one way per case, so
// the plain entries are handled before or beside the bad one and must be rolled back with it.
TEST_F(Installer, EntriesAPackageMayNotCarry)
{
    const std::string fragment = Fragment();
    const std::vector<fpmpack::PayloadFile> plain = {PayloadDir("dir/"), PayloadEntry("dir/a.txt", "a")};
    std::vector<fpmpack::PayloadFile> withDevice = plain;
    // Type '3' is a character device in a tar header, and the mode carries the matching type bits.
    withDevice.push_back(PayloadEntry("dev/tty", "", '3', 020666));
    std::vector<fpmpack::PayloadFile> withGhost = plain;
    // Goes into the header alone: the install finds a listed file that never arrives, and names it
    // by its installed path.
    withGhost.push_back(PayloadEntry("ghost.txt", "boo"));
    std::vector<fpmpack::PayloadFile> withExtra = plain;
    // Goes into the payload alone. The header has no file to name for it, so the row names the
    // package.
    withExtra.push_back(PayloadEntry("extra.txt", "x"));
    struct Case {
        const char* label;
        std::string text;
        int rc;
        std::vector<std::string> rows;
    } const cases[] = {
        {"symbolic link", BuildPackageText(fragment, plain, {fpmpack::Hostile::Symlink}), FPM_ERR_UNSUPPORTED, {}},
        {"device", BuildPackageText(fragment, withDevice), FPM_ERR_UNSUPPORTED, {"6|p|1.0|C:\\Target\\dev\\tty|Probe|0"}},
        {"listed, not carried", BuildMismatchedText(fragment, withGhost, plain), FPM_ERR_IO,
         {"4|p|1.0|C:\\Target\\ghost.txt|Probe|0"}},
        {"carried, not listed", BuildMismatchedText(fragment, plain, withExtra), FPM_ERR_CORRUPT,
         {"5|p|1.0|C:\\src\\p.fpm|Probe|0"}},
    };
    const TransfsTree before = DriveSnapshot();
    for (const Case& c : cases) {
        ASSERT_TRUE(PutFile(kPackage, c.text));
        std::vector<std::string> rows;
        EXPECT_EQ(InstallThenRollBack(rows), c.rc) << c.label;
        EXPECT_EQ(rows, c.rows) << c.label;
        EXPECT_EQ(DriveSnapshot(), before) << c.label;
    }
}

TEST_F(Installer, ADirectoryThatExistsAlreadyIsFine)
{
    ASSERT_EQ(plat::MakeDir("C:\\Target"), 0);
    // Made before the install, so the payload's own dir/ entry meets an existing directory and
    // must not count as a collision.
    ASSERT_EQ(plat::MakeDir("C:\\Target\\dir"), 0);
    ASSERT_TRUE(PutFile(kPackage, BuildPackageText(Fragment(), {PayloadDir("dir/"), PayloadEntry("dir/a.txt", "a")})));
    Transfs transfs;
    FPMResultList results;
    EXPECT_EQ(Install(transfs, results), 0);
    EXPECT_EQ(transfs.Rollback(), 0);
    // The rollback removes what the transaction made and nothing else: the directory was there
    // before and stays, while a.txt inside it goes.
    EXPECT_EQ(TransfsDescribe("C:\\Target\\dir").substr(0, 1), "d");
    EXPECT_EQ(GetFile("C:\\Target\\dir\\a.txt"), "<missing>");
}

TEST_F(Installer, ARootWhoseParentIsNotWritableGivesPermissions)
{
    // Root is not held back by permission bits, so the directory could be made after all and the
    // expected failure would not come.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    ASSERT_EQ(plat::MakeDir("C:\\locked"), 0);
    // Readable and searchable but not writable: the install can see C:\locked but cannot make root
    // in it.
    ASSERT_EQ(plat::SetPermissions("C:\\locked", 0555), 0);
    ASSERT_TRUE(PutFile(kPackage, BuildPackageText(Fragment("<InstallRoot>C:\\locked\\root</InstallRoot>"),
                                                   {PayloadEntry("a.txt", "a")})));
    Transfs transfs;
    FPMResultList results;
    EXPECT_EQ(Install(transfs, results), FPM_ERR_PERMISSIONS);
    EXPECT_EQ(InstallerRows(results), (std::vector<std::string>{"9|p|1.0|C:\\locked\\root|Probe|0"}));
    // Makes the directory writable again for whatever follows. The two checks above are EXPECTs,
    // so this is reached even when they fail.
    plat::SetPermissions("C:\\locked", 0755);
}

} // namespace
