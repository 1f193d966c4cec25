/*
 * Checks a file search in the style of the Windows find functions on a simulated drive. The List
 * helper runs a whole search from the first match to closing the handle, and the tests compare its
 * names with the expected ones. Null arguments are tested directly, without the helper.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ccfind.h"
#include "machinefiles.h"

namespace {

class CcFind : public MachineFiles {
protected:
    // Names in order, a trailing '\' marking directories; "<none>" when the
    // search gives no handle.
    std::vector<std::string> List(const char* pattern)
    {
        CcFindData data;
        CcFindHandle h = CcFindFirstFile(pattern, &data);
        if (h == nullptr)
            return {"<none>"};
        std::vector<std::string> names;
        // The first call has already filled data with a match, so the entry is taken before asking
        // for the next one; a plain while loop would lose it.
        do {
            std::string name = CcFindDataName(&data);
            if (data.attributes & CC_FILE_ATTRIBUTE_DIRECTORY)
                name += '\\';
            names.push_back(name);
        } while (CcFindNextFile(h, &data));
        // ASSERT_NE cannot be used here, because it returns without a value and this function has
        // a result.
        EXPECT_NE(CcFindClose(h), 0);
        return names;
    }
};

TEST_F(CcFind, ListsMatchingNames)
{
    ASSERT_EQ(plat::MakeDir("C:\\d"), 0);
    ASSERT_EQ(plat::MakeDir("C:\\d\\sub"), 0);
    Put("C:\\d\\b.TXT", "");
    Put("C:\\d\\a.txt", "");
    Put("C:\\d\\readme", "");
    using Names = std::vector<std::string>;
    EXPECT_EQ(List("C:\\d\\*"), (Names{".\\", "..\\", "a.txt", "b.TXT", "readme", "sub\\"}));
    // "*.*" also matches names without a dot, such as readme.
    EXPECT_EQ(List("C:\\d\\*.*"), List("C:\\d\\*"));
    // Matching ignores case, but the names come back as they were stored.
    EXPECT_EQ(List("C:\\d\\*.txt"), (Names{"a.txt", "b.TXT"}));
    EXPECT_EQ(List("C:/d/READ?E"), (Names{"readme"}));
    EXPECT_EQ(List("C:\\d\\*.none"), (Names{"<none>"}));
    EXPECT_EQ(List("C:\\missing\\*"), (Names{"<none>"}));
    // A pattern that ends in a separator has no name to search for and finds nothing.
    EXPECT_EQ(List("C:\\d\\"), (Names{"<none>"}));
    // A drive's root has no "." and "..".
    Names root = List("C:\\*");
    ASSERT_FALSE(root.empty());
    EXPECT_NE(root[0], ".\\");
}

TEST_F(CcFind, NullArguments)
{
    CcFindData data;
    EXPECT_EQ(CcFindFirstFile(nullptr, &data), nullptr);
    EXPECT_EQ(CcFindFirstFile("C:\\*", nullptr), nullptr);
    EXPECT_EQ(CcFindNextFile(nullptr, &data), 0);
    EXPECT_EQ(CcFindClose(nullptr), 0);
    EXPECT_STREQ(CcFindDataName(nullptr), "");
}

} // namespace
