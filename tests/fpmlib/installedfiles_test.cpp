// The installed files' index: claims by exact bytes, keeps the first
// holder, and grows past what it was made for without losing a name.
#include "fpminstalledfiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ccobject.h"

namespace {

// Case, a trailing space or one more letter makes a different name, and the empty string is a name
// like the others.
TEST(FPMInstalledFiles, ClaimsEachNameOnceByItsExactBytes)
{
    FPMInstalledFiles index;
    EXPECT_EQ(index.Find("C:\\a"), nullptr);   // nothing reserved yet
    // Room for two, then six names, so the index has to grow here as well.
    ASSERT_TRUE(index.Reserve(2));
    const char* names[] = {"C:\\a", "C:\\ab", "C:\\A", "c:\\a", "C:\\a ", ""};
    for (const char* name : names)
        EXPECT_EQ(index.Insert(name, "first"), CC_OK) << name;
    for (const char* name : names) {
        // The temporary string holds the name at another address, so a match has to come from the
        // bytes and not from the pointer.
        EXPECT_EQ(index.Insert(std::string(name).c_str(), "second"), CC_ERR_EXISTS) << name;
        EXPECT_STREQ(index.Find(std::string(name).c_str()), "first") << name;
    }
    EXPECT_EQ(index.Find("C:\\b"), nullptr);
    EXPECT_EQ(index.Find("C:\\"), nullptr);
}

TEST(FPMInstalledFiles, GrowsBeyondItsReserveKeepingEveryHolder)
{
    std::vector<std::string> names, owners;
    for (int i = 0; i < 5000; ++i) {
        // Four files share an owner: i = 5 gives C:\Pkgs\p1\file-1.dat, held by p1.
        names.push_back("C:\\Pkgs\\p" + std::to_string(i / 4) + "\\file-" + std::to_string(i % 4) + ".dat");
        owners.push_back("p" + std::to_string(i / 4));
    }
    FPMInstalledFiles index;
    ASSERT_TRUE(index.Reserve(10));
    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(index.Insert(names[i].c_str(), owners[i].c_str()), CC_OK) << names[i];
    // Looks names up after the last insert, so a holder lost while growing shows here.
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_STREQ(index.Find(names[i].c_str()), owners[i].c_str()) << names[i];
        EXPECT_EQ(index.Insert(names[i].c_str(), "other"), CC_ERR_EXISTS);
    }
    EXPECT_EQ(index.Find("C:\\Pkgs\\p0\\file-4.dat"), nullptr);
}

} // namespace
