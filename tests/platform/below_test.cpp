// File operations that follow no link below a root: a directory link planted
// below it stops every operation before it touches the outside, while the
// root and what lies above it may be links.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "machinefile.h"
#include "otherfs.h"
#include "outsidedir.h"
#include "platbelow.h"
#include "platdir.h"
#include "tempmachine.h"

namespace {

// Nearly every call passes this as its root. The case beside the root relies on its length, since
// C:\Target\lnk has as many characters: a check that compared lengths and not the text would take
// one for the other.
constexpr const char* kRoot = "C:\\Target\\app";

// Each test starts with C:\Target\app holding the file f, a link sub to a directory outside the
// machine, and a link leaf to f. A test shows that nothing leaked through sub by comparing
// Listing() with before.
class PlatBelow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine.Ok());
        ASSERT_TRUE(out.Ok());
        outside = out.Path();
        // The directory d gives the rmdir and is-dir cases a real target outside, so their refusal
        // cannot come from a missing name. It has to be made before the snapshot at the end of
        // SetUp.
        ASSERT_EQ(::mkdir((outside + "/d").c_str(), 0755), 0);
        ASSERT_EQ(plat::MakeDir("C:\\Target"), 0);
        ASSERT_EQ(plat::MakeDir(kRoot), 0);
        ASSERT_TRUE(PutFile("C:\\Target\\app\\f", "inside"));
        ASSERT_EQ(plat::Symlink(outside.c_str(), "C:\\Target\\app\\sub"), 0);
        // The target is relative, so leaf still leads to f after a rename within the same
        // directory.
        ASSERT_EQ(plat::Symlink("f", "C:\\Target\\app\\leaf"), 0);
        before = Listing();
    }
    std::string Listing() const { return out.Listing(); }

    TempMachine machine;
    OutsideDir out{{{"x", "outside bytes"}}};
    std::string outside;
    std::string before;
};

// One row of the table of refusals: the label names the operation in a failure message, and the
// call returns the operation's int so that one loop can check them all.
struct Refused {
    const char* label;
    std::function<int()> call;
};

// The lambdas hold info and text by reference and run only in the loop below, so what is made
// between the table and the loop is in place for all cases.
TEST_F(PlatBelow, EveryOperationStopsAtADirectoryLinkBelowTheRoot)
{
    plat::FileInfo info;
    std::string text;
    const char* x = "C:\\Target\\app\\sub\\x";
    const Refused cases[] = {
        {"lstat", [&] { return plat::LStatBelow(kRoot, x, info); }},
        {"is dir", [&] { return plat::IsDirBelow(kRoot, "C:\\Target\\app\\sub"); }},
        {"is dir below", [&] { return plat::IsDirBelow(kRoot, "C:\\Target\\app\\sub\\d"); }},
        {"open read", [&] { return plat::OpenBelow(kRoot, x, plat::kOpenRead); }},
        {"open create",
         [&] { return plat::OpenBelow(kRoot, "C:\\Target\\app\\sub\\new", plat::kOpenWrite | plat::kOpenCreate); }},
        {"mkdir", [&] { return plat::MakeDirBelow(kRoot, "C:\\Target\\app\\sub\\newdir"); }},
        {"rmdir", [&] { return plat::RemoveDirBelow(kRoot, "C:\\Target\\app\\sub\\d"); }},
        {"remove", [&] { return plat::RemoveBelow(kRoot, x); }},
        {"rename from", [&] { return plat::RenameBelow(kRoot, x, "C:\\Target\\app\\taken", false); }},
        {"rename onto", [&] { return plat::RenameBelow(kRoot, "C:\\Target\\app\\f", x, true); }},
        {"chmod", [&] { return plat::SetPermissionsBelow(kRoot, x, 0600); }},
        {"times", [&] { return plat::SetTimesBelow(kRoot, x, nullptr, nullptr); }},
        {"readlink", [&] { return plat::ReadLinkBelow(kRoot, x, text); }},
        {"symlink", [&] { return plat::SymlinkBelow(kRoot, "f", "C:\\Target\\app\\sub\\l"); }},
        // Without a root only the drive is exempt.
        {"no root", [&] { return plat::LStatBelow(nullptr, x, info); }},
        {"dot dot", [&] { return plat::LStatBelow(kRoot, "C:\\Target\\app\\sub2\\..\\f", info); }},
        // Beside the root, under a name as long as the root's own.
        {"beside the root", [&] { return plat::LStatBelow(kRoot, "C:\\Target\\lnk\\x", info); }},
    };
    // A real directory, so that sub2\..\f would lead back to f inside the root. The path is
    // refused all the same, for its dot-dot component.
    ASSERT_EQ(plat::MakeDir("C:\\Target\\app\\sub2"), 0);
    // This link leads to the outside directory, which does hold an x. Only the refusal keeps lstat
    // from finding it.
    ASSERT_EQ(plat::Symlink(outside.c_str(), "C:\\Target\\lnk"), 0);
    for (const Refused& c : cases) {
        // Cleared for each case, so that the error left by the case before cannot satisfy the
        // check.
        errno = 0;
        EXPECT_EQ(c.call(), -1) << c.label;
        EXPECT_EQ(errno, plat::kErrThroughLink) << c.label;
        // Compared after each call and not once at the end, so the label points at the operation
        // that changed the outside.
        EXPECT_EQ(Listing(), before) << c.label;
    }
    // The rename onto sub\x had f as its source, so a refused rename must also leave the source
    // where it was.
    EXPECT_EQ(GetFile("C:\\Target\\app\\f"), "inside");
}

// The root, the directories above it and the machine's drive directory are
// the system's to resolve; the walk starts below them.
TEST_F(PlatBelow, RootAndWhatLiesAboveItMayBeLinks)
{
    // Now C:\Via\app and C:\Target\app name one directory, the first through a link that lies
    // above the root.
    ASSERT_EQ(plat::Symlink("C:\\Target", "C:\\Via"), 0);
    const char* root = "C:\\Via\\app";
    plat::FileInfo info;
    ASSERT_EQ(plat::LStatBelow(root, "C:\\Via\\app\\f", info), 0);
    EXPECT_TRUE(info.isRegular);
    EXPECT_EQ(plat::IsDirBelow(root, root), 0);
    // C:\Via is itself a link but lies above the root, so it is resolved and counts as a
    // directory.
    EXPECT_EQ(plat::IsDirBelow(root, "C:\\Via"), 0);
    ASSERT_EQ(plat::MakeDirBelow(root, "C:\\Via\\app\\made"), 0);
    // Seen under the direct name, which shows that the directory was made in the real place behind
    // the link.
    EXPECT_EQ(plat::IsDirBelow(kRoot, "C:\\Target\\app\\made"), 0);
    // Another root does not exempt this one's link.
    errno = 0;
    // C:\Other is no prefix of the path, so nothing but the drive is exempt and C:\Via stops the
    // walk.
    EXPECT_EQ(plat::LStatBelow("C:\\Other", "C:\\Via\\app\\f", info), -1);
    EXPECT_EQ(errno, plat::kErrThroughLink);
    // A host path names a place of drive C:, never the host's file.
    const std::string hostRoot = machine.Host("C:\\Via\\app");
    errno = 0;
    EXPECT_EQ(plat::LStatBelow(hostRoot.c_str(), (hostRoot + "/f").c_str(), info), -1);
    EXPECT_EQ(errno, ENOENT);
}

// The file's own name is the operation's: a link there is acted on itself.
TEST_F(PlatBelow, ALinkAsTheLastComponentIsNeverFollowed)
{
    plat::FileInfo info;
    ASSERT_EQ(plat::LStatBelow(kRoot, "C:\\Target\\app\\leaf", info), 0);
    EXPECT_TRUE(info.isLink);
    // The same link that stops a walk when it stands in the middle of a path is simply reported
    // when it is the last name.
    ASSERT_EQ(plat::LStatBelow(kRoot, "C:\\Target\\app\\sub", info), 0);
    EXPECT_TRUE(info.isLink);
    std::string text;
    ASSERT_EQ(plat::ReadLinkBelow(kRoot, "C:\\Target\\app\\leaf", text), 0);
    EXPECT_EQ(text, "f");
    EXPECT_EQ(plat::IsDirBelow(kRoot, "C:\\Target\\app\\f"), -1);
    EXPECT_EQ(errno, ENOTDIR);
    // A change of mode does not act on the link itself; it is refused, and f keeps its
    // permissions.
    EXPECT_EQ(plat::SetPermissionsBelow(kRoot, "C:\\Target\\app\\leaf", 0600), -1);
    EXPECT_EQ(errno, plat::kErrThroughLink);
    // With kOpenNoFollow a link as the last name gives ELOOP, not the kErrThroughLink of a link on
    // the way.
    EXPECT_EQ(plat::OpenBelow(kRoot, "C:\\Target\\app\\leaf", plat::kOpenRead | plat::kOpenNoFollow), -1);
    EXPECT_EQ(errno, ELOOP);
    // Removes the link and not the directory it leads to, which the unchanged listing confirms.
    ASSERT_EQ(plat::RemoveBelow(kRoot, "C:\\Target\\app\\sub"), 0);
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(plat::RenameBelow(kRoot, "C:\\Target\\app\\leaf", "C:\\Target\\app\\moved", false), 0);
    ASSERT_EQ(plat::LStatBelow(kRoot, "C:\\Target\\app\\moved", info), 0);
    EXPECT_TRUE(info.isLink);
    EXPECT_EQ(GetFile("C:\\Target\\app\\f"), "inside");
}

// With no link in the way the operations do their work, and ordinary failures keep their ordinary
// errno. The steps build on each other: the file made as new is later renamed onto f.
TEST_F(PlatBelow, OperationsOnPlainPaths)
{
    const char* f = "C:\\Target\\app\\f";
    ASSERT_EQ(plat::SetPermissionsBelow(kRoot, f, 0640), 0);
    plat::FileInfo info;
    ASSERT_EQ(plat::LStatBelow(kRoot, f, info), 0);
    EXPECT_EQ(info.permissions, 0640u);
    plat::FileTime old{1000000000, 0};
    ASSERT_EQ(plat::SetTimesBelow(kRoot, f, &old, &old), 0);
    ASSERT_EQ(plat::LStatBelow(kRoot, f, info), 0);
    EXPECT_EQ(info.modifyTime.sec, old.sec);
    const int fd = plat::OpenBelow(kRoot, "C:\\Target\\app\\new",
                                   plat::kOpenWrite | plat::kOpenCreate | plat::kOpenExclusive, plat::Share::None, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(plat::Write(fd, "n", 1), 1);
    EXPECT_EQ(plat::Close(fd), 0);
    // The last argument says whether an existing target may be replaced. The refused attempt must
    // leave new in place, because the next rename moves it over f.
    EXPECT_EQ(plat::RenameBelow(kRoot, "C:\\Target\\app\\new", f, false), -1);
    EXPECT_EQ(errno, EEXIST);
    ASSERT_EQ(plat::RenameBelow(kRoot, "C:\\Target\\app\\new", f, true), 0);
    EXPECT_EQ(GetFile(f), "n");
    ASSERT_EQ(plat::SymlinkBelow(kRoot, "f", "C:\\Target\\app\\l2"), 0);
    ASSERT_EQ(plat::RemoveBelow(kRoot, "C:\\Target\\app\\l2"), 0);
    ASSERT_EQ(plat::MakeDirBelow(kRoot, "C:\\Target\\app\\dir"), 0);
    EXPECT_EQ(plat::MakeDirBelow(kRoot, "C:\\Target\\app\\dir"), -1);
    EXPECT_EQ(errno, EEXIST);
    // Remove takes files and links only; the directory survives for RemoveDirBelow.
    EXPECT_EQ(plat::RemoveBelow(kRoot, "C:\\Target\\app\\dir"), -1);
    EXPECT_EQ(errno, EISDIR);
    ASSERT_EQ(plat::RemoveDirBelow(kRoot, "C:\\Target\\app\\dir"), 0);
    // Three paths that fail without any link: a missing directory on the way, a file used as a
    // directory, and an empty path.
    EXPECT_EQ(plat::LStatBelow(kRoot, "C:\\Target\\app\\missing\\x", info), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(plat::LStatBelow(kRoot, "C:\\Target\\app\\f\\x", info), -1);
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_EQ(plat::LStatBelow(kRoot, "", info), -1);
    EXPECT_EQ(errno, ENOENT);
}

// Across file systems the walked rename copies and deletes, as Rename does.
TEST_F(PlatBelow, RenameAcrossFileSystems)
{
    std::string other;
    std::string otherHost;
    if (!MakeOtherFileSystemDir(machine.Root(), other, &otherHost))
        GTEST_SKIP() << "no second file system";
    const std::string target = other + "/moved";
    // Here the root is the other file system's directory, and the source lies outside it. That is
    // allowed, since no link stands on the way to f.
    ASSERT_EQ(plat::RenameBelow(other.c_str(), "C:\\Target\\app\\f", target.c_str(), false), 0);
    EXPECT_EQ(GetFile(target.c_str()), "inside");
    plat::FileInfo info;
    EXPECT_EQ(plat::LStatBelow(kRoot, "C:\\Target\\app\\f", info), -1);
    ASSERT_EQ(plat::RenameBelow(kRoot, target.c_str(), "C:\\Target\\app\\f", false), 0);
    EXPECT_EQ(GetFile("C:\\Target\\app\\f"), "inside");
    std::error_code ec;
    // Cutting the last component removes the directory's parent as well. The overload with an
    // error code keeps a failed cleanup from throwing.
    std::filesystem::remove_all(otherHost.substr(0, otherHost.rfind('/')), ec);
}

} // namespace
