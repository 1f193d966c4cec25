// The Shell Link bytes alone, with no machine: what the back end hands in
// (the target's drive type) is what the volume block records.
#include <gtest/gtest.h>
#include <string>

#include "platshelllinkformat.h"

namespace {

TEST(ShellLinkFormat, BytesReadBackWithTheDriveTypeGiven)
{
    plat::ShellLinkData link;
    link.target = "D:\\KVQ\\setup.exe";
    link.arguments = "-r all";
    link.workingDirectory = "D:\\KVQ";
    link.description = "Setup \xC3\xBC";
    link.iconLocation = "D:\\KVQ\\i.ico";
    link.iconIndex = 2;
    link.showCommand = 7;
    for (uint32_t driveType : {0u, 3u, 5u}) {
        const std::string bytes = plat::SerializeShellLink(link, driveType);
        ASSERT_GT(bytes.size(), 0x4Cu + 0x24u + 8u);
        EXPECT_EQ(bytes.substr(0x4C + 0x24 + 4, 4), std::string(1, static_cast<char>(driveType)) + std::string(3, '\0'));
        plat::ShellLinkData back;
        ASSERT_TRUE(plat::ParseShellLink(bytes, back)) << driveType;
        EXPECT_EQ(back.target, link.target);
        EXPECT_EQ(back.arguments, link.arguments);
        EXPECT_EQ(back.workingDirectory, link.workingDirectory);
        EXPECT_EQ(back.description, link.description);
        EXPECT_EQ(back.iconLocation, link.iconLocation);
        EXPECT_EQ(back.iconIndex, 2);
        EXPECT_EQ(back.showCommand, 7);
        EXPECT_FALSE(plat::ParseShellLink(bytes.substr(0, bytes.size() - 5), back));
    }
}

} // namespace
