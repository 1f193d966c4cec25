// The status label's text while a package is worked on: the string files'
// prefixes end with the console's blanks, the label has two before the name.
#include <gtest/gtest.h>

#include "workerlabel.h"

namespace {

struct LabelCase {
    const char* prefix;
    const char* name;
    const char* shown;
};

class PackageLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(PackageLabel, HasTwoBlanksBeforeTheName)
{
    const LabelCase& c = GetParam();
    EXPECT_EQ(PackageLabelText(QString::fromUtf8(c.prefix), c.name).toStdString(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, PackageLabel,
    ::testing::Values(LabelCase{"Installing\u00a0 ", "KV Quorvane", "Installing  KV Quorvane"},
                      LabelCase{"Installation de\u00a0 ", "KV Quorvane", "Installation de  KV Quorvane"},
                      LabelCase{"\u30a4\u30f3\u30b9\u30c8\u30fc\u30eb\u4e2d\uff1a", "KV Quorvane",
                                "\u30a4\u30f3\u30b9\u30c8\u30fc\u30eb\u4e2d\uff1a  KV Quorvane"},
                      LabelCase{"SID_INSTALLING", "KV Quorvane Reports", "SID_INSTALLING  KV Quorvane Reports"},
                      LabelCase{"Installing\u00a0 ", "", "Installing\u00a0 "},
                      LabelCase{"Installing\u00a0 ", nullptr, "Installing\u00a0 "}));

}  // namespace
