// The machine's texts: the INI files it keeps and the locale name it seeds.
#include <cerrno>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>

#include "platfaultini.h"
#include "platini.h"
#include "platmachine.h"
#include "platmachineini.h"

namespace {

TEST(WindowsLocale, FromTheHostsLang)
{
    // Language and country choose the two names, and the code page follows, such as 1250 for
    // Czech. The encoding after the dot and the modifier after "@" change nothing: "fr_FR@euro"
    // still gives 1252. A language without a country gets its usual one, and an unknown language
    // falls back to United States English.
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "German_Germany.1252"},
        {"de_AT.UTF-8", "German_Austria.1252"},
        {"en_US.UTF-8", "English_United States.1252"},
        {"en_GB", "English_United Kingdom.1252"},
        {"fr_FR@euro", "French_France.1252"},
        {"cs_CZ.UTF-8", "Czech_Czech Republic.1250"},
        {"ru_RU.UTF-8", "Russian_Russia.1251"},
        {"ja_JP.UTF-8", "Japanese_Japan.932"},
        {"zh_CN.UTF-8", "Chinese_People's Republic of China.936"},
        {"zh_TW.UTF-8", "Chinese_Taiwan.950"},
        {"nb_NO.UTF-8", "Norwegian (Bokmal)_Norway.1252"},
        {"de", "German_Germany.1252"},
        {"de_XX", "German_Germany.1252"},   // unknown country: the language's own
        {"C", "English_United States.1252"},
        {"POSIX", "English_United States.1252"},
        {"C.UTF-8", "English_United States.1252"},
        {"xx_YY", "English_United States.1252"},
        {"", "English_United States.1252"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::WindowsLocaleFromLang(c.first), c.second) << c.first;
    // A null pointer, which getenv returns for an unset variable, counts as an empty text.
    EXPECT_EQ(plat::WindowsLocaleFromLang(nullptr), "English_United States.1252");
}

TEST(MachineIni, KeepsCommentsOrderAndCaseOnRewrite)
{
    plat::IniFile f;
    // The sample has a comment before the first section, blanks around "=", and a comment and an
    // empty line at a section's end, to show where new keys go.
    f.Parse("; head\n[Version]\nMajor = 5\n; note\n\n[Drives]\nC=fixed\n");
    EXPECT_EQ(f.Get("version", "MAJOR"), "5");
    EXPECT_EQ(f.Get("Version", "Minor", "none"), "none");
    f.Set("VERSION", "Minor", "1");
    // The lookup ignores case and the key keeps the spelling of the file: "c" changes the line
    // "C=fixed" to "C=cdrom".
    f.Set("Drives", "c", "cdrom");
    f.Set("New", "Key", "v");
    // The new Minor stands after the section's last key and before the note, and the new section
    // goes to the end. Comments and empty lines survive, but "Major = 5" loses its blanks although
    // nothing set it.
    EXPECT_EQ(f.Serialize(),
              "; head\n[Version]\nMajor=5\nMinor=1\n; note\n\n[Drives]\nC=cdrom\n[New]\nKey=v\n");
    EXPECT_TRUE(f.Remove("Drives", "C"));
    EXPECT_FALSE(f.Has("Drives", "C"));
    // Remove tells whether there was anything to remove.
    EXPECT_FALSE(f.Remove("Nope", "C"));
}

// The seeded text reads back as the seeded machine, and what a test writes
// by hand is read with Windows' leniency (case, blanks, yes/no spellings).
TEST(MachineIni, SeededTextAndHandWrittenSettings)
{
    plat::IniFile seeded;
    seeded.Parse(plat::DefaultMachineIniText("HOST1", "German_Germany.1252"));
    // The values expected here are those of the seeded text, so a change of the defaults has to be
    // made in this test too.
    const plat::MachineSettings s = plat::MachineSettingsFromIni(seeded);
    EXPECT_EQ(s.version.major, 5);
    EXPECT_EQ(s.version.minor, 1);
    EXPECT_EQ(s.version.build, 2600);
    EXPECT_EQ(s.version.family, plat::WindowsFamily::NT);
    EXPECT_EQ(s.version.servicePack, "Service Pack 3");
    EXPECT_FALSE(s.versionQueryFails);
    EXPECT_EQ(s.computerName, "HOST1");
    EXPECT_TRUE(s.administrator);
    EXPECT_EQ(s.userLocale, "German_Germany.1252");
    EXPECT_EQ(s.driveTypes, (std::map<char, plat::DriveType>{{'C', plat::DriveType::Fixed}}));
    EXPECT_TRUE(s.driveSizes.empty());

    // Good and bad entries are mixed on purpose: a bad one must fall back or drop out without
    // spoiling its neighbours.
    plat::IniFile hand;
    hand.Parse("[version]\nmajor = 4\nMinor=x\nFamily = win32S\nQueryFails=ON\n"
               "[System]\nAdministrator=No\n[Drives]\nd=CDROM\nAB=fixed\ne=floppy\n"
               "[DriveSizes]\nc=1000\nD=-5\nE=12x\n");
    const plat::MachineSettings h = plat::MachineSettingsFromIni(hand);
    EXPECT_EQ(h.version.major, 4);
    EXPECT_EQ(h.version.minor, 1);   // not a number: the default
    EXPECT_EQ(h.version.family, plat::WindowsFamily::Win32s);
    EXPECT_TRUE(h.versionQueryFails);
    EXPECT_TRUE(h.computerName.empty());   // the host's name is the caller's
    EXPECT_FALSE(h.administrator);
    // "AB" is no single letter and "floppy" no known type, so both lines drop out, while "d" is
    // raised to "D". Drive C is missing because it comes from the seeded text and is no default of
    // the reader.
    EXPECT_EQ(h.driveTypes, (std::map<char, plat::DriveType>{{'D', plat::DriveType::CdRom}}));
    // A negative size and one with text after the digits are dropped, which leaves only "c=1000".
    EXPECT_EQ(h.driveSizes, (std::map<char, uint64_t>{{'C', 1000}}));
}

// What the text should be read as. The kind is compared even where onlyOneKind is false, so those
// cases have to name the default, Change.
struct FaultCase {
    const char* text;
    unsigned long failCall;
    int error;
    bool onlyOneKind;
    plat::CallKind kind;
    const char* program;
};

// The "Faults" section as tests write it: absent or unknown words keep the
// defaults, words match without case.
TEST(MachineIni, FaultSettings)
{
    // A bad word affects its own setting alone: EPERM is a real error name but not one the reader
    // takes, so the error stays ENOSPC while FailCall and Calls of the same text still count. A
    // FailCall that is no number gives 0.
    const FaultCase cases[] = {
        {"", 0, ENOSPC, false, plat::CallKind::Change, ""},
        {"[Faults]\nFailCall=7\n", 7, ENOSPC, false, plat::CallKind::Change, ""},
        {"[faults]\nfailcall = 3\nerror = eio\nProgram = Setup.EXE\n", 3, EIO, false, plat::CallKind::Change,
         "Setup.EXE"},
        {"[Faults]\nFailCall=2\nError=Kill\nCalls=SYNC\n", 2, plat::kFaultKill, true, plat::CallKind::Sync, ""},
        {"[Faults]\nFailCall=1\nError=EPERM\nCalls=registry\n", 1, ENOSPC, true, plat::CallKind::Registry, ""},
        {"[Faults]\nFailCall=x\nCalls=files\n", 0, ENOSPC, false, plat::CallKind::Change, ""},
    };
    for (const FaultCase& c : cases) {
        plat::IniFile f;
        f.Parse(c.text);
        const plat::FaultSettings s = plat::FaultSettingsFromIni(f);
        EXPECT_EQ(s.failCall, c.failCall) << c.text;
        EXPECT_EQ(s.error, c.error) << c.text;
        EXPECT_EQ(s.onlyOneKind, c.onlyOneKind) << c.text;
        EXPECT_EQ(s.kind, c.kind) << c.text;
        EXPECT_EQ(s.program, c.program) << c.text;
    }
}

} // namespace
