// The machine's texts: the INI files it keeps and the locale name it seeds.
#include <gtest/gtest.h>
#include <string>
#include <utility>

#include "platini.h"
#include "platmachine.h"

namespace {

TEST(WindowsLocale, FromTheHostsLang)
{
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
    EXPECT_EQ(plat::WindowsLocaleFromLang(nullptr), "English_United States.1252");
}

TEST(MachineIni, KeepsCommentsOrderAndCaseOnRewrite)
{
    plat::IniFile f;
    f.Parse("; head\n[Version]\nMajor = 5\n; note\n\n[Drives]\nC=fixed\n");
    EXPECT_EQ(f.Get("version", "MAJOR"), "5");
    EXPECT_EQ(f.Get("Version", "Minor", "none"), "none");
    f.Set("VERSION", "Minor", "1");
    f.Set("Drives", "c", "cdrom");
    f.Set("New", "Key", "v");
    EXPECT_EQ(f.Serialize(),
              "; head\n[Version]\nMajor=5\nMinor=1\n; note\n\n[Drives]\nC=cdrom\n[New]\nKey=v\n");
    EXPECT_TRUE(f.Remove("Drives", "C"));
    EXPECT_FALSE(f.Has("Drives", "C"));
    EXPECT_FALSE(f.Remove("Nope", "C"));
}

} // namespace
