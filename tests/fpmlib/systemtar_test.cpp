// Archives made by the system's GNU tar, read back by the reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fpmcodes.h"
#include "tarreader.h"
#include "tartesting.h"

namespace {

class SystemTarTest : public TarFileTest {
protected:
    void MakeFile(const std::string& rel, const std::string& data)
    {
        std::filesystem::create_directories(std::filesystem::path(HostPath("src/" + rel)).parent_path());
        WriteRaw("src/" + rel, data);
    }

    // tar --format=<format> of the given names under src; false when tar fails.
    bool Tar(const std::string& archive, const std::string& names, const std::string& extra = "-z",
             const std::string& format = "gnu")
    {
        const std::string cmd = "tar --format=" + format + " " + extra + " -cf '" + HostPath(archive)
                                + "' -C '" + HostPath("src") + "' " + names;
        return std::system(cmd.c_str()) == 0;
    }
};

TEST_F(SystemTarTest, LongNamesDirectoriesAndEndBlocks)
{
    const std::string deep = std::string(60, 'd') + "/" + std::string(70, 'e');
    const std::string longFile = deep + "/" + std::string(120, 'f') + ".dat";
    const std::string name100(100, 'h');
    MakeFile("top.txt", "top");
    MakeFile("sub/block", std::string(512, 'b'));
    MakeFile("sub/odd", std::string(1025, 'o'));
    MakeFile(longFile, "long one");
    MakeFile(name100, "hundred");
    std::filesystem::create_directories(HostPath("src/emptydir"));
    std::filesystem::permissions(HostPath("src/top.txt"), std::filesystem::perms(0640));
    ASSERT_TRUE(Tar("sys.tgz", "top.txt sub emptydir " + std::string(60, 'd') + " " + name100));

    TarReader r(Path("sys.tgz").c_str());
    std::vector<SeenEntry> seen;
    EXPECT_EQ(WalkTar(r, seen), FPM_ERR_EOF);
    auto find = [&](const std::string& n) -> const SeenEntry* {
        auto it = std::find_if(seen.begin(), seen.end(), [&](const SeenEntry& s) { return s.name == n; });
        return it == seen.end() ? nullptr : &*it;
    };
    const SeenEntry* top = find("top.txt");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->data, "top");
    EXPECT_EQ(top->mode, 0640);
    ASSERT_NE(find("sub/"), nullptr);
    EXPECT_TRUE(find("sub/")->type == '5');
    ASSERT_NE(find("emptydir/"), nullptr);
    ASSERT_NE(find("sub/block"), nullptr);
    EXPECT_EQ(find("sub/block")->data, std::string(512, 'b'));
    EXPECT_EQ(find("sub/odd")->data, std::string(1025, 'o'));
    ASSERT_NE(find(deep + "/"), nullptr);
    EXPECT_EQ(find(deep + "/")->type, '5');
    ASSERT_NE(find(longFile), nullptr);
    EXPECT_EQ(find(longFile)->data, "long one");
    ASSERT_NE(find(name100), nullptr);
    EXPECT_EQ(find(name100)->data, "hundred");
    for (const SeenEntry& s : seen)
        EXPECT_NE(s.type, 'L') << s.name;
}

// tar pads the archive to whole records of zero blocks; the reader stops at
// the first of them and can go round again.
TEST_F(SystemTarTest, RecordPaddingAndRewind)
{
    MakeFile("one", "1");
    ASSERT_TRUE(Tar("rec.tgz", "one", "-z --blocking-factor=20"));
    TarReader r(Path("rec.tgz").c_str());
    ExpectPassesWithRewind(r, {"1"});
}

// POSIX tar puts the front of a path over 100 bytes into the prefix field;
// read alone, the name field would be another, shorter path.
TEST_F(SystemTarTest, PosixPrefixIsRefusedAndShortPosixNamesRead)
{
    const std::string dir(60, 'p');
    const std::string longFile = dir + "/" + std::string(50, 'q');
    MakeFile(longFile, "long");
    MakeFile("short", "s");
    ASSERT_TRUE(Tar("short.tgz", "short", "-z", "ustar"));
    TarReader plain(Path("short.tgz").c_str());
    std::vector<SeenEntry> seen;
    EXPECT_EQ(WalkTar(plain, seen), FPM_ERR_EOF);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, "short");

    // The directory's own name fits; the file's needs the prefix.
    ASSERT_TRUE(Tar("prefix.tgz", dir + " " + longFile, "-z --no-recursion", "ustar"));
    TarReader r(Path("prefix.tgz").c_str());
    TarEntry entry;
    ASSERT_EQ(r.Next(entry), 0);
    EXPECT_EQ(std::string(entry.GetName()), dir + "/");
    EXPECT_EQ(r.Next(entry), FPM_ERR_UNSUPPORTED);
    EXPECT_EQ(r.Get(), FPM_ERR_UNSUPPORTED);
    EXPECT_EQ(r.Next(entry), FPM_ERR_UNSUPPORTED);
}

TEST_F(SystemTarTest, UncompressedArchiveReadsTheSame)
{
    MakeFile("plain", "p");
    ASSERT_TRUE(Tar("plain.tar", "plain", ""));
    TarReader r(Path("plain.tar").c_str());
    std::vector<SeenEntry> seen;
    EXPECT_EQ(WalkTar(r, seen), FPM_ERR_EOF);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].data, "p");
}

} // namespace
