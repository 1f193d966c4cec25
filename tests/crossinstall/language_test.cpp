/*
 * Checks how an installation settles on its language code and which string, readme and licence
 * files follow from it. A case sets the user locale and puts string files into the distribution,
 * then Make builds the installation and the getters and the log are compared. Code and string file
 * can part: a valid code whose string file is missing keeps its own readme and licence names while
 * the strings come from setup_en.loc.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installmachine.h"

namespace {

// Logged when the OS locale decides, also after a refused -l code, where it ends the same line as
// the error.
const char* const kUsingOs = "Using OS locale.\n";

struct LocaleFileCase {
    const char* name;
    const char* userLocale;            // machine.ini
    std::vector<const char*> args;
    std::vector<const char*> locFiles; // string files in the distribution besides setup_en.loc
    // Can differ from the code in locFile: -l no without setup_no.loc gives code no but
    // setup_en.loc.
    const char* code;
    const char* locFile;               // the string file used
    const char* log;                   // what the choice writes after the date line
};

// Google Test finds this by the argument's type, so it has to stay in the namespace of
// LocaleFileCase; failures then show the case name instead of raw bytes.
void PrintTo(const LocaleFileCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string Fallback(const char* code)
{
    return std::string("The language file: setup_") + code +
           ".loc was not found by the installer.  Defaulting to setup_en.loc\n";
}

// A refused -l code hands the choice to the locale: DE gives de because the machine is German,
// while xx on an English machine gives en and the later -l de is not tried. The Norwegian locale
// name yields en even with setup_no.loc present, yet -l no is accepted.
const LocaleFileCase kLocaleFileCases[] = {
    {"GermanMachine", "German_Germany.1252", {"-s"}, {"de"}, "de", "setup_de.loc", kUsingOs},
    {"GermanMachineOnAnyHostAustria", "German_Austria.1252", {"-s"}, {"de"}, "de", "setup_de.loc", kUsingOs},
    {"CodeGivenWins", "German_Germany.1252", {"-s", "-l", "fr"}, {"de", "fr"}, "fr", "setup_fr.loc", ""},
    {"CodeIsCaseSensitive", "German_Germany.1252", {"-s", "-l", "DE"}, {"de"}, "de", "setup_de.loc",
     "Non-fatal error;DE is an invalid locale;Using OS locale.\n"},
    {"MixedCaseChineseRefused", "English_United States.1252", {"-s", "-l", "zh-TW"}, {"zh-tw"}, "en",
     "setup_en.loc", "Non-fatal error;zh-TW is an invalid locale;Using OS locale.\n"},
    {"OnlyTheFirstCodeIsTried", "English_United States.1252", {"-s", "-l", "xx", "-l", "de"}, {"de"},
     "en", "setup_en.loc", "Non-fatal error;xx is an invalid locale;Using OS locale.\n"},
    {"TextRunIsEnglish", "German_Germany.1252", {"-t", "-l", "de"}, {"de"}, "en", "setup_en.loc", ""},
    {"Taiwan", "Chinese_Taiwan.950", {"-s"}, {"zh-tw", "zh-cn"}, "zh-tw", "setup_zh-tw.loc", kUsingOs},
    {"Mainland", "Chinese_People's Republic of China.936", {"-s"}, {"zh-tw", "zh-cn"}, "zh-cn",
     "setup_zh-cn.loc", kUsingOs},
    {"ChineseWithoutCountry", "Chinese", {"-s"}, {"zh-tw", "zh-cn"}, "en", "setup_en.loc", kUsingOs},
    {"NorwegianNameMapsToEnglish", "Norwegian (Bokmal)_Norway.1252", {"-s"}, {"no"}, "en", "setup_en.loc",
     kUsingOs},
    {"NorwegianCodeWithoutStringFile", "English_United States.1252", {"-s", "-l", "no"}, {}, "no",
     "setup_en.loc", "The language file: setup_no.loc was not found by the installer.  "
                     "Defaulting to setup_en.loc\n"},
    {"NameWithoutCountry", "German", {"-s"}, {"de"}, "de", "setup_de.loc", kUsingOs},
    {"NameInOtherCase", "gERMAN_Germany.1252", {"-s"}, {"de"}, "de", "setup_de.loc", kUsingOs},
    {"UnknownLanguage", "Klingon_Qo'noS.1252", {"-s"}, {}, "en", "setup_en.loc", kUsingOs},
    {"EmptyLocale", "", {"-s"}, {}, "en", "setup_en.loc", kUsingOs},
};

class LanguageChoice : public InstallMachine, public ::testing::WithParamInterface<LocaleFileCase> {};

TEST_P(LanguageChoice, CodeFilesAndLog)
{
    const LocaleFileCase& c = GetParam();
    // Locale and string files have to be in place before Make, which returns with the language
    // already chosen.
    machine_.SetUserLocale(c.userLocale);
    for (const char* code : c.locFiles)
        PutDist(std::string("setup_") + code + ".loc", "[install]\n");
    TestInstallation& installation = Make(c.args);

    EXPECT_STREQ(installation.GetLanguage(), c.code);
    EXPECT_EQ(installation.GetLocFilePath(), std::string(kDist) + c.locFile);
    EXPECT_EQ(installation.GetReadmeFileName(), std::string("readme_") + c.code + ".txt");
    EXPECT_EQ(installation.GetLicenseFileName(), std::string("license_") + c.code + ".txt");
    EXPECT_EQ(installation.GetLicensePath(), std::string(kDist) + "license_" + c.code + ".txt");
    std::string log = Log();
    // Cuts off the first line, which holds the date; without a newline npos + 1 wraps to 0 and the
    // whole log would be compared.
    std::string afterDate = log.substr(log.find('\n') + 1);
    EXPECT_EQ(afterDate, c.log);
}

INSTANTIATE_TEST_SUITE_P(Locales, LanguageChoice, ::testing::ValuesIn(kLocaleFileCases),
                         [](const ::testing::TestParamInfo<LocaleFileCase>& info) { return info.param.name; });

TEST_F(InstallMachine, MissingStringFileKeepsTheLanguageOfReadmeAndLicence)
{
    machine_.SetUserLocale("Finnish_Finland.1252");
    TestInstallation& installation = Make();
    EXPECT_STREQ(installation.GetLanguage(), "fi");
    EXPECT_STREQ(installation.GetLocFilePath(), "C:\\dist\\setup_en.loc");
    EXPECT_STREQ(installation.GetReadmeFileName(), "readme_fi.txt");
    EXPECT_STREQ(installation.GetLicensePath(), "C:\\dist\\license_fi.txt");
    EXPECT_NE(Log().find(Fallback("fi")), std::string::npos);

    // The target is another folder, yet the readme path still points into the distribution.
    installation.SetTarget("C:\\Program Files\\KV Quorvane");
    installation.SetReadmePath();
    EXPECT_STREQ(installation.GetReadmePath(), "C:\\dist\\readme_fi.txt");
}

TEST_F(InstallMachine, SetLanguageValidatesExactly)
{
    TestInstallation& installation = Make();
    EXPECT_EQ(installation.SetLanguage("sv"), 1);
    EXPECT_STREQ(installation.GetLanguage(), "sv");
    // A refused code does not leave the previous one in place: SV turns sv back into en. A
    // trailing semicolon or space is not trimmed.
    for (const char* bad : {"SV", "", "zh", "zh-cn;", "en "}) {
        EXPECT_EQ(installation.SetLanguage(bad), 0) << bad;
        EXPECT_STREQ(installation.GetLanguage(), "en") << bad;
    }
    EXPECT_EQ(installation.ValidateLanguageCode(nullptr), 0);
}

} // namespace
