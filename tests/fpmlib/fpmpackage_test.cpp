/*
 * Checks FPMPackage as the holder of a header tree and as the reader and writer of package files.
 * The first tests cover who owns the tree when a package views, adopts or copies one. The later
 * ones write a header, append a payload and read it back, try files that are missing or malformed,
 * and build a file list from a tar payload. Failures are read both from the returned code and from
 * Get, the status the package keeps.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "fpmcodes.h"
#include "fpmpackage.h"
#include "markupnode.h"
#include "packagefiles.h"
#include "payloadfile.h"
#include "sha1digest.h"
#include "tarreader.h"
#include "tartesting.h"
#include "databasetesting.h"

namespace {

std::string Sha1(const std::string& data)
{
    SHA1Digest d;
    d.Update(reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    // The return copies the text into a std::string before any temporary from Final is destroyed.
    return d.Final().GetBuffer();
}

// Ownership mistakes show as leaks, double frees or reads of freed trees
// under the sanitizers; the checks here state what each call must keep.
TEST(FpmPackageOwnership, OwnsViewsAndAdopts)
{
    FPMPackage fresh;
    EXPECT_EQ(fresh.Get(), 0);
    ASSERT_NE(fresh.GetNode(), nullptr);
    EXPECT_STREQ(fresh.GetNode()->GetName(), "FPMHeader");
    EXPECT_TRUE(fresh.IsEmpty());

    // This tree is on the stack, so a package that deleted it, on Reset or at the end of the
    // scope, would free memory that was never allocated.
    MarkupNode tree(MARKUP_ELEMENT, "FPMHeader");
    {
        FPMPackage view(&tree);
        EXPECT_TRUE(view.IsBorrowed());
        // Writing through a view changes the viewed tree, which is why the name is still found
        // there after the package is gone.
        view.SetName("viewed");
        view.Reset();  // leaves the viewed tree alone
        EXPECT_FALSE(view.IsBorrowed());
        view.SetNode(&tree);
    }
    EXPECT_STREQ(MarkupNode::FindPath(&tree, "Name/*")->GetName(), "viewed");

    FPMPackage p;
    // Leaves an error behind, to show that adopting a tree resets the status to 0.
    p.Set(FPM_ERR_CORRUPT);
    p.AdoptNode(new MarkupNode(MARKUP_ELEMENT, "FPMHeader"));
    EXPECT_EQ(p.Get(), 0);
    MarkupNode* owned = p.GetNode();
    // Deleting the old tree before taking the new one would destroy the very tree being passed in.
    p.AdoptNode(owned);  // its own tree again: kept
    p.SetNode(owned);    // and still owned, not leaked
    EXPECT_FALSE(p.IsBorrowed());
    EXPECT_EQ(p.GetNode(), owned);
}

TEST(FpmPackageOwnership, AssignmentCopiesAndSurvivesItself)
{
    FPMPackage a;
    a.SetName("a");
    a.SetVersion("1");
    FPMPackage& alias = a;
    a = alias;
    EXPECT_EQ(Str(a.GetName()), "a");

    // A view of part of a's own tree, assigned to a.
    FPMPackage part(MarkupNode::Find(a.GetNode(), "Version"));
    a = part;
    EXPECT_STREQ(a.GetNode()->GetName(), "Version");
    EXPECT_FALSE(a.IsBorrowed());

    FPMPackage b;
    b.SetName("b");
    FPMPackage c(b);
    c.SetName("c");
    EXPECT_EQ(Str(b.GetName()), "b");
    EXPECT_EQ(Str(c.GetName()), "c");
    b = c;
    c.SetName("changed");
    EXPECT_EQ(Str(b.GetName()), "c");

    // A package made from a file that cannot be opened has no tree at all; assigning it leaves b
    // without one, but with status 0.
    FPMPackage none("/nonexistent/kvq/x.fpm");
    b = none;
    EXPECT_EQ(b.GetNode(), nullptr);
    EXPECT_EQ(b.Get(), 0);
}

class FpmPackageFiles : public TarFileTest {};

TEST_F(FpmPackageFiles, RoundTripThroughTheWriterAndBack)
{
    FPMPackage out;
    // The values contain markup characters, non-ASCII letters, a CR LF pair and quotes, which must
    // come back unchanged after escaping and indentation.
    out.SetName("R&D <tools>");
    out.SetVersion("1.2.3");
    out.SetDescription("Funzionalità данных\r\nline two");
    out.SetFilename("C:\\pkgs\\Å.fpm");
    out.SetFileSize(77);
    out.SetPostInstall("cmd /c \"a & b\"");
    out.SetSelectable(1);
    FPMDependencyList deps;
    AddDependency(deps, "core", "2+", 1);
    out.SetDependencies(deps);
    const std::string path = Path("h.fpm");
    ASSERT_EQ(out.SaveHeader(path.c_str()), 0);

    std::string header;
    std::string error;
    ASSERT_EQ(fpmpack::ReadHostFile(HostPath("h.fpm"), header, error), 0) << error;
    // "</FPMHeader>" and its line end are 13 characters, so this proves the header is the last
    // thing in the file and the payload can follow directly.
    EXPECT_EQ(header.rfind("</FPMHeader>\n"), header.size() - 13);
    WriteRaw("h.fpm", header + SmallPayload());

    FPMPackage in(path.c_str());
    ASSERT_EQ(in.Get(), 0);
    EXPECT_EQ(Str(in.GetName()), "R&D <tools>");
    EXPECT_EQ(Str(in.GetVersion()), "1.2.3");
    EXPECT_EQ(Str(in.GetDescription(nullptr)), "Funzionalità данных\r\nline two");
    EXPECT_EQ(Str(in.GetFilename()), "C:\\pkgs\\Å.fpm");
    EXPECT_EQ(in.GetFileSize(), 77);
    EXPECT_TRUE(in.IsSelectable());
    CcDynStringList steps;
    EXPECT_EQ(in.GetPostInstall(steps), 0);
    ASSERT_EQ(steps.Count(), 1);
    EXPECT_STREQ(steps.GetAt(0), "cmd /c \"a & b\"");
    FPMDependencyList back;
    EXPECT_EQ(DependencyText(in.GetDependencies(back), back), "0|core@2+*");

    // From a descriptor: left at the payload.
    const int fd = ::open(HostPath("h.fpm").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    FPMPackage fromFd(fd);
    EXPECT_EQ(fromFd.Get(), 0);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), static_cast<off_t>(header.size()));
    ::close(fd);
}

// A file that cannot be opened leaves the earlier tree in place and sets the status. A file that
// opens but does not parse replaces the tree with an empty header.
TEST_F(FpmPackageFiles, UnreadableAndHeaderlessFiles)
{
    FPMPackage p;
    p.SetName("kept");
    EXPECT_EQ(p.LoadHeader("/nonexistent/kvq/x.fpm"), FPM_ERR_IO);
    EXPECT_EQ(p.Get(), FPM_ERR_IO);
    EXPECT_EQ(Str(p.GetName()), "kept");

    const std::string broken = WriteRaw("b.fpm", "<FPMHeader>\n\t<Name>\n\t\tx\n\t</Nome>\n</FPMHeader>\n");
    EXPECT_EQ(p.LoadHeader(broken.c_str()), FPM_ERR_CORRUPT);
    ASSERT_NE(p.GetNode(), nullptr);
    EXPECT_TRUE(p.IsEmpty());
    FPMPackage q(broken.c_str());
    EXPECT_EQ(q.Get(), FPM_ERR_CORRUPT);
    EXPECT_TRUE(q.IsEmpty());

    EXPECT_EQ(p.SaveHeader("/nonexistent/kvq/out.fpm"), FPM_ERR_IO);
    EXPECT_EQ(p.SaveHeader(-1), FPM_ERR_IO);
    // The hex escape ends at the n, which is not a hex digit, so the name contains the single byte
    // 1.
    p.SetName(std::string("bad\x01name").c_str());  // the writer refuses control bytes
    EXPECT_EQ(p.SaveHeader(Path("o.fpm").c_str()), FPM_ERR_IO);
}

// Entries are listed in archive order. Directories and links get an empty sum, while an empty file
// gets the digest of zero bytes, so the two cases stay distinct.
TEST_F(FpmPackageFiles, FilesFromAPayload)
{
    fpmpack::TarWriter tar;
    tar.AddDirectory("bin/");
    tar.AddFile("bin/tool.exe", std::string(1000, 'z'));
    tar.AddSymlink("bin/link", "tool.exe");
    tar.AddFile("empty", "");
    const std::string gzPath = WriteGz("p.tgz", tar.Finish());

    FPMPackage p;
    p.SetName("pkg");
    TarReader reader(gzPath.c_str());
    ASSERT_EQ(p.FillFilesFromPayload(reader), 0);
    FPMFileList files;
    EXPECT_EQ(p.GetFiles(files, 0), 0);
    ASSERT_EQ(files.Count(), 4);
    EXPECT_STREQ(files.GetAt(0)->name.GetBuffer(), "bin/");
    EXPECT_STREQ(files.GetAt(0)->shasum.GetBuffer(), "");
    EXPECT_STREQ(files.GetAt(1)->name.GetBuffer(), "bin/tool.exe");
    EXPECT_EQ(files.GetAt(1)->shasum.GetBuffer(), Sha1(std::string(1000, 'z')));
    EXPECT_STREQ(files.GetAt(2)->shasum.GetBuffer(), "");
    EXPECT_EQ(files.GetAt(3)->shasum.GetBuffer(), Sha1(""));

    fpmpack::TarWriter odd;
    odd.AddFile("a", "x");
    fpmpack::TarItem fifo;
    fifo.name = "fifo";
    // Type '6' is a FIFO in the tar format, a kind the file list does not accept; the error is
    // both returned and kept as the status.
    fifo.type = '6';
    odd.Add(fifo);
    TarReader oddReader(WriteGz("odd.tgz", odd.Finish()).c_str());
    FPMPackage q;
    EXPECT_EQ(q.FillFilesFromPayload(oddReader), FPM_ERR_UNSUPPORTED);
    EXPECT_EQ(q.Get(), FPM_ERR_UNSUPPORTED);

    // Building a reader on a missing file does not fail visibly here; the error comes out when the
    // package reads from it.
    TarReader missing("/nonexistent/kvq/none.tgz");
    FPMPackage r;
    EXPECT_EQ(r.FillFilesFromPayload(missing), FPM_ERR_IO);
    EXPECT_EQ(r.Get(), FPM_ERR_IO);
}

} // namespace
