/*
 * Checks which machine name the installation stores and what SetMachineName returns for an empty,
 * a resolvable and an unknown name. The fixture prepares machine_ before the base SetUp runs, and
 * each case then builds an installation and hands it one name.
 */
#include <gtest/gtest.h>

#include <string>

#include "knownnamesresolver.h"
#include "installmachine.h"

namespace {

struct NameCase {
    const char* name;
    const char* given;
    // Zero reports that a given name was replaced; an empty name also takes the host name but
    // returns 1.
    int expected;
    const char* stored;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

const NameCase kNameCases[] = {
    {"NoneGivenTakesTheHostName", "", 1, "QUORVHOST"},
    {"ResolvingNameIsKept", "server.example.org", 1, "server.example.org"},
    {"HostNameInOtherCaseIsKept", "quorvHost", 1, "quorvHost"},
    {"LocalAddressIsKept", "10.1.2.3", 1, "10.1.2.3"},
    {"UnknownNameIsReplaced", "elsewhere", 0, "QUORVHOST"},
};

class MachineName : public InstallMachine, public ::testing::WithParamInterface<NameCase> {
protected:
    void SetUp() override
    {
        machine_.SetComputerName("QUORVHOST");
        machine_.SetResolver(&resolver_);
        InstallMachine::SetUp();
    }

    // Handed over by address, so it has to outlive the name lookups.
    KnownNamesResolver resolver_;
};

TEST_P(MachineName, KeptOrReplaced)
{
    const NameCase& c = GetParam();
    TestInstallation& installation = Make();
    EXPECT_EQ(installation.SetMachineName(c.given), c.expected);
    EXPECT_STREQ(installation.GetMachineName(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Names, MachineName, ::testing::ValuesIn(kNameCases),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

} // namespace
