// Shortcuts and internet shortcuts: what the layer writes it reads back, in
// the Shell Link binary format and as INI text.
#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "machinefile.h"
#include "platfile.h"
#include "platshelllink.h"
#include "platutf16.h"
#include "tempmachine.h"

namespace {

// ASSERT_ macros need a function that returns void, so a failed conversion is only recorded here,
// and the caller goes on with whatever text was converted.
std::u16string Wide(const std::string& utf8)
{
    std::u16string wide;
    EXPECT_TRUE(plat::Utf8ToUtf16(utf8, wide)) << utf8;
    return wide;
}

struct LinkCase {
    const char* what;
    const char* file;   // in C:\Links
    plat::ShellLinkData data;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LinkCase. Without it a failing case would print as raw bytes.
void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.what;
}

class ShellLinks : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the folder is made anew on a new machine.
    // A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(machine.Ok());
        ASSERT_EQ(plat::MakeDir(kFolder), 0);
    }
    // Makes and saves the link as a caller of the shell would.
    static int Save(const std::string& path, const plat::ShellLinkData& d)
    {
        plat::ShellLink link;
        // Create has to come first, because a setter on an object not yet made returns -1. The
        // setters' results are checked on the spot and only that of Save goes back, so a test can
        // expect the save itself to be refused.
        EXPECT_EQ(link.Create(), 0);
        EXPECT_EQ(link.SetPath(d.target.c_str()), 0);
        EXPECT_EQ(link.SetArguments(d.arguments.c_str()), 0);
        EXPECT_EQ(link.SetIconLocation(d.iconLocation.c_str(), d.iconIndex), 0);
        EXPECT_EQ(link.SetDescription(d.description.c_str()), 0);
        EXPECT_EQ(link.SetShowCmd(d.showCommand), 0);
        EXPECT_EQ(link.SetWorkingDirectory(d.workingDirectory.c_str()), 0);
        return link.Save(Wide(path).c_str());
    }
    // Compares field by field, so a failure names the field that was lost.
    static void ExpectSame(const plat::ShellLinkData& got, const plat::ShellLinkData& want)
    {
        EXPECT_EQ(got.target, want.target);
        EXPECT_EQ(got.arguments, want.arguments);
        EXPECT_EQ(got.workingDirectory, want.workingDirectory);
        EXPECT_EQ(got.description, want.description);
        EXPECT_EQ(got.iconLocation, want.iconLocation);
        EXPECT_EQ(got.iconIndex, want.iconIndex);
        EXPECT_EQ(got.showCommand, want.showCommand);
    }

    static constexpr const char* kFolder = "C:\\Links";
    TempMachine machine;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from ShellLinks.
class ShellLinkRoundTrip : public ShellLinks, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(ShellLinkRoundTrip, EveryFieldReadsBack)
{
    const LinkCase& c = GetParam();
    const std::string path = std::string(kFolder) + "\\" + c.file;
    ASSERT_EQ(Save(path, c.data), 0) << std::strerror(errno);
    plat::ShellLinkData back;
    // The reader takes the path in UTF-8 while Save took it in UTF-16, so the case with a
    // non-ASCII file name also proves that both spellings reach the same file.
    ASSERT_EQ(plat::ReadShellLink(path.c_str(), back), 0) << std::strerror(errno);
    ExpectSame(back, c.data);
}

// The label becomes the last part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Links, ShellLinkRoundTrip,
    ::testing::Values(
        LinkCase{"uninstall",
                 "Uninstall KV Quorvane.lnk",
                 {"C:\\Program Files\\KV Quorvane\\setup.exe", "-r", "C:\\Program Files\\KV Quorvane",
                  "C:\\Program Files\\KV Quorvane\\setup.exe", "C:\\Program Files\\KV Quorvane\\qvx_uninstall_16x16.ico",
                  0, 5}},
        // Non-ASCII in the file name, the target and the other texts; a
        // character outside the basic plane in the description.
        LinkCase{"nonascii",
                 "KV Quorvane \xE2\x80\x93 Infodatei.lnk",
                 {"C:\\Programme\\KV Quorv\xC3\xA4ne\\liesmich_d\xC3\xA9.txt", "",
                  "C:\\Programme\\KV Quorv\xC3\xA4ne", "Liesmich \xF0\x9F\x93\x96", "", 0, 5}},
        LinkCase{"minimal", "only target.lnk", {"C:\\WINDOWS\\system32\\KV Quorvane.url", "", "", "", "", 0, 1}},
        LinkCase{"hostpath", "host.lnk", {"/opt/kvq/setup.exe", "-r all -f", "/opt/kvq", "d", "/opt/kvq/i.ico", 3, 7}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ShellLinks, TheFileIsAShellLinkWithTheTargetInItsLinkInfo)
{
    const std::string path = std::string(kFolder) + "\\x.lnk";
    ASSERT_EQ(Save(path, {"C:\\KVQ\\readme_en.txt", "", "C:\\KVQ", "C:\\KVQ\\readme_en.txt", "", 0, 5}), 0);
    const std::string bytes = GetFile(path.c_str());
    // The header is 0x4C = 76 bytes long, so this guards the reads at fixed header offsets below.
    ASSERT_GT(bytes.size(), 0x4Cu);
    // Header size and the shell link class.
    EXPECT_EQ(bytes.substr(0, 20), std::string("\x4C\0\0\0\x01\x14\x02\0\0\0\0\0\xC0\0\0\0\0\0\0\x46", 20));
    // Show command 5 at its offset; link info, name, working directory, Unicode.
    EXPECT_EQ(bytes.substr(60, 4), std::string("\x05\0\0\0", 4));
    // The low byte of the flags must be exactly 0x96: the bits for arguments and icon location
    // stay clear because both texts are empty. The cast keeps a signed char from comparing as a
    // negative number.
    EXPECT_EQ(static_cast<unsigned char>(bytes[20]), 0x02u | 0x04u | 0x10u | 0x80u);
    // The local base path in the code page, terminated, and the drive type
    // of C: (fixed, 3) in the volume block.
    EXPECT_NE(bytes.find(std::string("C:\\KVQ\\readme_en.txt\0", 21)), std::string::npos);
    // Link info follows the header directly, as the flags announce no item list. Past its own
    // 0x24-byte header lies the volume block, whose first 4 bytes are its size, so the drive type
    // sits at 76 + 36 + 4 = 116.
    EXPECT_EQ(bytes.substr(0x4C + 0x24 + 4, 4), std::string("\x03\0\0\0", 4));
    // The terminal block ends the file.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string(4, '\0'));
}

TEST_F(ShellLinks, ACutOrForeignFileIsNoLink)
{
    const std::string path = std::string(kFolder) + "\\x.lnk";
    ASSERT_EQ(Save(path, {"C:\\KVQ\\setup.exe", "-r", "C:\\KVQ", "C:\\KVQ\\setup.exe", "C:\\KVQ\\i.ico", 0, 5}), 0);
    const std::string bytes = GetFile(path.c_str());
    const std::string cut = std::string(kFolder) + "\\cut.lnk";
    plat::ShellLinkData back;
    // Every cut before the terminal block loses a part the flags announce.
    for (size_t size = 0; size + 4 < bytes.size(); ++size) {
        // The longest cut tried is 5 bytes short of the whole, which takes the terminal block and
        // one byte of the part before it.
        ASSERT_TRUE(PutFile(cut.c_str(), bytes.substr(0, size)));
        // Cleared after PutFile and in each round, so that EINVAL comes from this read and is not
        // left over from the round before.
        errno = 0;
        EXPECT_EQ(plat::ReadShellLink(cut.c_str(), back), -1) << size;
        EXPECT_EQ(errno, EINVAL) << size;
    }
    ASSERT_TRUE(PutFile(cut.c_str(), "[InternetShortcut]\nURL=http://x/\n"));
    EXPECT_EQ(plat::ReadShellLink(cut.c_str(), back), -1);
    // A file that is absent gives ENOENT, which lets a caller tell it from a file that is there
    // but is no link.
    EXPECT_EQ(plat::ReadShellLink("C:\\Links\\missing.lnk", back), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(ShellLinks, WhatDoesNotFitIsRefusedNeverCut)
{
    plat::ShellLink link;
    EXPECT_EQ(link.SetPath("C:\\a"), -1);  // not made yet
    ASSERT_EQ(link.Create(), 0);
    // Three characters of root and kShellMaxPath - 3 of name make exactly the longest path that
    // fits; one more "p" is refused.
    const std::string longest = "C:\\" + std::string(plat::kShellMaxPath - 3, 'p');
    EXPECT_EQ(link.SetPath((longest + "p").c_str()), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(link.SetPath(""), -1);
    // The byte 0xFF cannot occur in UTF-8, so this path has no UTF-16 form.
    EXPECT_EQ(link.SetPath("C:\\\xFF.txt"), -1);
    // The refusals before this leave the object usable.
    EXPECT_EQ(link.SetPath(longest.c_str()), 0);

    // A name of 260 units is refused and nothing is written.
    const std::string folder = std::string(kFolder) + "\\";
    // The folder with its separator takes 9 characters and the extension 4, so 260 - 9 - 4 = 247
    // times "n" brings the whole name to 260.
    const std::string tooLong = folder + std::string(plat::kShellMaxPath + 1 - folder.size() - 4, 'n') + ".lnk";
    EXPECT_EQ(link.Save(Wide(tooLong).c_str()), -1);
    EXPECT_EQ(errno, EINVAL);
    plat::FileInfo info;
    EXPECT_NE(plat::LStat(tooLong.c_str(), info), 0);
    EXPECT_EQ(link.Save(u""), -1);
    // Save does not make a missing folder.
    EXPECT_EQ(link.Save(Wide("C:\\No Folder\\x.lnk").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(ShellLinks, NoObjectIsMadeWithoutAMachine)
{
    ::setenv("KVQ_MACHINE", (machine.Root() + "/machine.ini/under").c_str(), 1);
    // KVQ_MACHINE now names a path that runs through machine.ini as if it were a directory, so no
    // machine can be opened there.
    plat::ShellLink link;
    plat::InternetShortcut url;
    // Both results are held until machine.Activate() has run. The folder for the last Save exists,
    // so that Save fails because the link was never made.
    const int linkMade = link.Create();
    const int urlMade = url.Create();
    machine.Activate();
    EXPECT_EQ(linkMade, -1);
    EXPECT_EQ(urlMade, -1);
    EXPECT_EQ(link.Save(u"C:\\Links\\x.lnk"), -1);
}

TEST_F(ShellLinks, ASymbolicLinkInTheFilesPlaceIsNotFollowed)
{
    ASSERT_TRUE(PutFile("C:\\precious.txt", "keep"));
    ASSERT_EQ(plat::Symlink("C:\\precious.txt", "C:\\Links\\x.lnk"), 0);
    // The result alone would not do: a save could empty the file behind the symbolic link and then
    // fail, so the content is checked too.
    EXPECT_EQ(Save("C:\\Links\\x.lnk", {"C:\\KVQ\\setup.exe", "", "", "", "", 0, 5}), -1);
    EXPECT_EQ(GetFile("C:\\precious.txt"), "keep");
}

TEST_F(ShellLinks, AnInternetShortcutHoldsItsAddress)
{
    plat::InternetShortcut url;
    ASSERT_EQ(url.Create(), 0);
    EXPECT_EQ(url.Save(Wide("C:\\Links\\a.url").c_str()), -1);  // no address yet
    // A line end inside the address would close the URL line and let the rest stand as a section
    // or key of its own. The tab shows that other control characters are refused as well.
    for (const char* bad : {"", "http://x/\r\n[Other]", "http://x/\nURL=y", "a\tb"})
        EXPECT_EQ(url.SetURL(bad), -1) << bad;
    ASSERT_EQ(url.SetURL("http://vm:8000/"), 0);
    ASSERT_EQ(url.Save(Wide("C:\\Links\\KV Quorvane.url").c_str()), 0);
    // The comparison is of the whole file, so line ends, key spelling and the absence of further
    // keys are all fixed.
    EXPECT_EQ(GetFile("C:\\Links\\KV Quorvane.url"), "[InternetShortcut]\r\nURL=http://vm:8000/\r\n");
    std::string back;
    ASSERT_EQ(plat::ReadInternetShortcut("C:\\Links\\KV Quorvane.url", back), 0);
    EXPECT_EQ(back, "http://vm:8000/");

    // Other writers' files: plain line ends, other sections, any case.
    ASSERT_TRUE(PutFile("C:\\Links\\b.url", "[Default]\nBASEURL=x\n[internetshortcut]\nurl=http://h:1/\n"));
    // BASEURL ends in "URL" and stands in another section, so the reader has to match whole key
    // names inside the right section.
    ASSERT_EQ(plat::ReadInternetShortcut("C:\\Links\\b.url", back), 0);
    EXPECT_EQ(back, "http://h:1/");
    ASSERT_TRUE(PutFile("C:\\Links\\c.url", "[Other]\nURL=http://h:1/\n"));
    // An address in another section does not count, and the file is refused as malformed.
    EXPECT_EQ(plat::ReadInternetShortcut("C:\\Links\\c.url", back), -1);
    EXPECT_EQ(errno, EINVAL);
}

} // namespace
