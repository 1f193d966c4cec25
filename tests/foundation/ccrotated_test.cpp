#include <gtest/gtest.h>
#include <string>

#include "ccrotated.h"
#include "machinefiles.h"

namespace {

class CcRotated : public MachineFiles {};

TEST_F(CcRotated, MovesAsideOnlyPastTheLimit)
{
    Put("C:\\fpm.log", std::string(100, 'a'));
    Put("C:\\fpm.log.old", "older");
    FILE* f = CcOpenRotated("C:\\fpm.log", "a", 100);
    ASSERT_NE(f, nullptr);
    std::fputs("b", f);
    std::fclose(f);
    EXPECT_EQ(Get("C:\\fpm.log"), std::string(100, 'a') + "b");
    EXPECT_EQ(Get("C:\\fpm.log.old"), "older");

    f = CcOpenRotated("C:\\fpm.log", "a", 100);
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(Get("C:\\fpm.log"), "new");
    EXPECT_EQ(Get("C:\\fpm.log.old"), std::string(100, 'a') + "b");
}

TEST_F(CcRotated, MissingFilesAndFailures)
{
    FILE* f = CcOpenRotated("C:\\fresh.log", "a", 0);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(Get("C:\\fresh.log"), "");
    EXPECT_EQ(CcOpenRotated("", "a", 10), nullptr);
    EXPECT_EQ(CcOpenRotated("C:\\x.log", "", 10), nullptr);
    // A ".old" that is a non-empty directory cannot be replaced: nothing opens.
    Put("C:\\big.log", "0123456789");
    ASSERT_EQ(plat::MakeDir("C:\\big.log.old"), 0);
    Put("C:\\big.log.old\\x", "x");
    EXPECT_EQ(CcOpenRotated("C:\\big.log", "a", 5), nullptr);
    EXPECT_EQ(Get("C:\\big.log"), "0123456789");
}

} // namespace
