/*
 * Locale tags such as "de" or "en-gb" are resolved and then used to format dates, compare text and
 * classify characters. A tag is looked up in the [windows] section of the settings file first and
 * in a fixed table second; the row found supplies the POSIX name of the locale to use. The German
 * tests build that locale themselves, point LOCPATH at it for the length of the suite, and check
 * that the locale of the process stays the same throughout.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "ccdatetext.h"
#include "cclocale.h"
#include "ccstring.h"
#include "ccwstring.h"
#include "libmachine.h"

// glibc's newlocale builds its search path from LOCPATH on every call and
// never frees it: the leak checker of the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions()
{
    // One pattern per line, matched against the functions in a leak's call stack. The function
    // needs C linkage, as the sanitizer runtime looks it up by its plain name.
    return "leak:__argz_add_sep\nleak:__argz_create_sep\n";
}

namespace {

const char* const kLocaleIni = "C:\\dist\\kvlocale.ini";

struct TableCase {
    const char* tag;
    const char* name;  // null: not in the table
};

class LocaleTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(LocaleTable, FirstRowWithTheTagIgnoringCase)
{
    const TableCase& c = GetParam();
    const char* name = CcLocaleFromTable(c.tag);
    if (c.name == nullptr)
        EXPECT_EQ(name, nullptr);
    else
        EXPECT_STREQ(name, c.name);
}

// The order of rows matters: "es" also stands in row 38 with "spanish-modern", but the lookup must
// answer "spanish" from an earlier row.
INSTANTIATE_TEST_SUITE_P(Tags, LocaleTable,
                         ::testing::Values(TableCase{"ES", "spanish"},
                                           TableCase{"es-mx", "spanish-mexican"},
                                           TableCase{"zh", "chinese"},
                                           TableCase{"no-nyn", "norwegian-nynorsk"},
                                           TableCase{"EN-GB", "english-uk"},
                                           TableCase{"tr", "turkish"}, TableCase{"xx", nullptr},
                                           TableCase{"", nullptr}, TableCase{nullptr, nullptr}));

TEST(LocaleTableRows, FortyOneRowsOfFiveColumns)
{
    ASSERT_EQ(CcLocaleTableSize(), 41);
    const CcLocaleRow* rows = CcLocaleTable();
    EXPECT_STREQ(rows[38].tag, "es");
    EXPECT_STREQ(rows[38].runtimeName, "spanish-modern");
    const CcLocaleRow& enUs = rows[12];
    EXPECT_STREQ(enUs.tag, "en-us");
    EXPECT_STREQ(enUs.posixName, "en_US");
    EXPECT_STREQ(enUs.codeSetName, "en_US.roman8");
    EXPECT_STREQ(enUs.shortName, "en_US");
    // A row may lack a POSIX name and still have a short name, so users of the table must expect
    // empty columns.
    const CcLocaleRow& nynorsk = rows[30];
    EXPECT_STREQ(nynorsk.posixName, "");
    EXPECT_STREQ(nynorsk.shortName, "no_NY");
}

class LocaleMapping : public LibMachine {};

TEST_F(LocaleMapping, TheSettingsFileWinsOverTheTable)
{
    Put(kLocaleIni, "[windows]\nen-gb=german\nfr=\n");
    ASSERT_EQ(Start(), 1);
    // The table alone would give "english-uk" for this tag.
    EXPECT_STREQ(CcMapLocaleName("en-gb"), "german");
    // An empty value is an answer too: the user's default.
    EXPECT_STREQ(CcMapLocaleName("fr"), "");
    // The file has no entry for "de", so the answer comes from the table.
    EXPECT_STREQ(CcMapLocaleName("de"), "german");
    EXPECT_EQ(CcMapLocaleName(""), nullptr);
    EXPECT_EQ(CcMapLocaleName(nullptr), nullptr);
    // Tags found in either place leave the file as it was.
    EXPECT_EQ(Get(kLocaleIni), "[windows]\nen-gb=german\nfr=\n");
}

TEST_F(LocaleMapping, AnUnknownTagIsRecordedOnce)
{
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(CcMapLocaleName("xx-yy"), nullptr);
    const std::string first = Get(kLocaleIni);
    // The failed lookup itself writes the tag, with an empty value, into a section other than the
    // one that is searched for answers.
    EXPECT_EQ(first, "[windows]\n\n[xxxxxx]\nxx-yy=\n\n");
    // Setting an unknown locale still reports success, and the second lookup of the tag must not
    // add a second entry.
    EXPECT_EQ(CcSetLocale("xx-yy"), 1);
    EXPECT_EQ(Get(kLocaleIni), first);
}

TEST_F(LocaleMapping, DefaultNameNeedsTheLayer)
{
    CcString name;
    EXPECT_EQ(CcDefaultLocaleName(name), 0);
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(CcDefaultLocaleName(name), 1);
    EXPECT_STREQ(name.GetBuffer(), std::setlocale(LC_ALL, nullptr));
}

struct tm Noon(int year, int month, int day)
{
    struct tm t = {};
    // struct tm counts years from 1900 and months from 0, so 1 March 2000 is stored as year 100,
    // month 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    // A negative value lets mktime work out whether daylight saving time applies; at noon, a shift
    // of one hour cannot change the date.
    t.tm_isdst = -1;
    time_t when = std::mktime(&t);
    // Converting back fills in the fields the caller did not give, above all the weekday that "%A"
    // prints.
    localtime_r(&when, &t);
    return t;
}

TEST(LocaleFormatTime, ABufferBelowThreeTimesTheResultGivesZero)
{
    struct tm t = Noon(2000, 3, 1);
    char buffer[64];
    // Eight characters need 27 bytes.
    EXPECT_EQ(CcFormatTime("", buffer, 10, "%H:%M:%S", &t), 0);
    // The result "12:00:00" takes 9 bytes with its terminator, and three times 9 is 27. A buffer
    // of 26 is therefore refused although the text would fit.
    EXPECT_EQ(CcFormatTime("", buffer, 26, "%H:%M:%S", &t), 0);
    EXPECT_EQ(CcFormatTime("", buffer, 27, "%H:%M:%S", &t), 8);
    EXPECT_STREQ(buffer, "12:00:00");
    EXPECT_EQ(CcFormatTime("", nullptr, 27, "%H", &t), 0);
    EXPECT_EQ(CcFormatTime("", buffer, sizeof buffer, nullptr, &t), 0);
    EXPECT_EQ(CcFormatTime("", buffer, sizeof buffer, "%H", nullptr), 0);
}

TEST(LocaleClasses, ByteValuesOnly)
{
    EXPECT_EQ(CcIsUpper("", 'A'), 1);
    EXPECT_EQ(CcIsUpper("", 'a'), 0);
    EXPECT_EQ(CcIsAlpha("", '1'), 0);
    EXPECT_EQ(CcIsAlnum("", '1'), 1);
    // Cut to a byte, 0x141 would be 0x41, the letter "A". The result 0 shows that values outside
    // the byte range are rejected and not truncated.
    EXPECT_EQ(CcIsAlpha("", 0x141), 0);
    EXPECT_EQ(CcIsAlnum("", -1000), 0);
}

// de_DE.UTF-8 built from the host's locale sources into a directory of our
// own, so the test needs no locale installed on the host.
class GermanLocale : public LibMachine {
protected:
    static void SetUpTestSuite()
    {
        // mkdtemp replaces the X characters in place, so the template must be a writable array.
        char dir[] = "/tmp/kvq-locales.XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        s_dir = dir;
        std::string command =
            "localedef -c -i de_DE -f UTF-8 " + s_dir + "/de_DE.UTF-8 >/dev/null 2>&1";
        int rc = std::system(command.c_str());
        (void)rc;  // warnings give 1 though the locale is made
        // The presence of the LC_TIME file decides whether the build worked, because the exit code
        // is also nonzero for mere warnings.
        ASSERT_TRUE(std::filesystem::exists(s_dir + "/de_DE.UTF-8/LC_TIME"))
            << "localedef could not build de_DE.UTF-8 (package locales)";
        // This must happen before the first lookup of the German locale, or glibc would search
        // only its usual directories.
        setenv("LOCPATH", s_dir.c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        unsetenv("LOCPATH");
        std::error_code ec;
        // The overload with an error code does not throw, so a failed cleanup cannot break the
        // teardown.
        std::filesystem::remove_all(s_dir, ec);
    }
    void SetUp() override
    {
        LibMachine::SetUp();
        // Checked again for each test, so that none goes on to compare German text without the
        // locale.
        ASSERT_TRUE(std::filesystem::exists(s_dir + "/de_DE.UTF-8/LC_TIME"));
    }

    // Static because the suite's setup and teardown run without a test object.
    static std::string s_dir;
};

std::string GermanLocale::s_dir;

TEST_F(GermanLocale, WeekdaysAndCollationFollowTheTag)
{
    // Kept as a string, because a later setlocale call may overwrite the text behind the returned
    // pointer.
    const std::string process = std::setlocale(LC_ALL, nullptr);
    // Without the layer started the operations run unlocked.
    struct tm t = Noon(2000, 3, 1);
    char buffer[128];
    ASSERT_GT(CcFormatTime("de", buffer, sizeof buffer, "%A %d. %B", &t), 0);
    EXPECT_STREQ(buffer, "Mittwoch 01. M\xC3\xA4rz");

    ASSERT_EQ(Start(), 1);
    FormatDate("DE", buffer, sizeof buffer, "20000301", "%A");
    EXPECT_STREQ(buffer, "Mittwoch");
    // An empty tag selects the default locale, which gives the English name for the same day.
    FormatDate("", buffer, sizeof buffer, "20000301", "%A");
    EXPECT_STREQ(buffer, "Wednesday");

    // "ä" sorts before "b" in German, after it byte by byte.
    EXPECT_LT(CcCollate("de", "\xC3\xA4", "b"), 0);
    // In UTF-8 the letter starts with the byte C3, which is greater than the 62 of "b"; that
    // decides the order without a language.
    EXPECT_GT(CcCollate("", "\xC3\xA4", "b"), 0);
    // The wide overload and the two string classes below must agree with the byte version.
    EXPECT_LT(CcCollate(u"de", u"\u00E4", u"b"), 0);
    EXPECT_GT(CcCollate(u"", u"\u00E4", u"b"), 0);
    EXPECT_LT(CcString("\xC3\xA4").Collate("de", "b"), 0);
    EXPECT_LT(CcWString(u"\u00E4").Collate(u"de", u"b"), 0);

    // A name from the settings file maps through its row's POSIX name too.
    Put(kLocaleIni, "[windows]\nen-gb=german\n");
    FormatDate("en-gb", buffer, sizeof buffer, "20000301", "%A");
    EXPECT_STREQ(buffer, "Mittwoch");
    // A tag whose row has no POSIX name stays in the user's default.
    FormatDate("ja", buffer, sizeof buffer, "20000301", "%A");
    EXPECT_STREQ(buffer, "Wednesday");

    // The process locale never moved.
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), process);
}

} // namespace
