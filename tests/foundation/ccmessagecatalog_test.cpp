/*
 * Checks message look-up in string files: a section and a key give a text, and whatever cannot be
 * found gives back the caller's default. The fixture writes one string file and then starts the
 * library, because the catalog is gone once the library stops. What the first look-up in a file
 * finds, even that the file is missing, holds until the next start, so a test that changes a file
 * must stop and start to see the change. Loaded messages pass the text, or the default, through
 * argument expansion as well.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ccmessagecatalog.h"
#include "ccstring.h"
#include "libmachine.h"

namespace {

const char* const kStrings = "C:\\dist\\setup_de.loc";
// Serves as the default in most look-ups, so a miss cannot be mistaken for a text from the file.
const char* const kUnknown = "__unknown_string_id__";

class MessageCatalogTest : public LibMachine {
protected:
    void SetUp() override
    {
        LibMachine::SetUp();
        Put(kStrings,
                  "; German texts\n"
                  "[install]\n"
                  "SID_INSTALL_SUCCESS = Die Installation war erfolgreich.\n"
                  "SID_GREETING=Grüße aus Köln\n"
                  "SID_PORT_IN_USE=Port %1 ist von %2 belegt.\n"
                  "SID_PERCENT=100\\% fertig\n"
                  "[other]\n"
                  "SID_ONLY_HERE=elsewhere\n");
        ASSERT_EQ(Start(), 1);
    }

    const char* Lookup(const char* key, const char* def = kUnknown, const char* file = kStrings,
                       const char* section = "install")
    {
        return CcLookupMessage(section, key, def, file);
    }
};

TEST_F(MessageCatalogTest, FindsTextsByKeyInSectionInstall)
{
    EXPECT_STREQ(Lookup("SID_INSTALL_SUCCESS"), "Die Installation war erfolgreich.");
    // The expected bytes are UTF-8. The literal is split after \x9F because a hex escape takes
    // every hex digit that follows, and the letter e would become part of it.
    EXPECT_STREQ(Lookup("SID_GREETING"), "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln");
    // Section and key match without regard to case.
    EXPECT_STREQ(Lookup("sid_greeting", kUnknown, kStrings, "INSTALL"),
                 "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln");
    EXPECT_STREQ(Lookup("SID_ONLY_HERE", kUnknown, kStrings, "other"), "elsewhere");

    // Editors may save string files with a byte-order mark.
    const char* marked = "C:\\dist\\setup_en.loc";
    // The mark's three bytes stand directly before the section header and must not hide it; the
    // carriage returns must not end up in the text.
    Put(marked, "\xEF\xBB\xBF[install]\r\nSID_GREETING=Hello\r\n");
    EXPECT_STREQ(Lookup("SID_GREETING", kUnknown, marked), "Hello");
}

TEST_F(MessageCatalogTest, ThreadsLookUpAtTheSameTime)
{
    const char* second = "C:\\dist\\setup_en.loc";
    Put(second, "[install]\nSID_GREETING=Hello\n");
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                // Threads of even and odd number start on different files and swap at each step:
                // at i = 0 threads 0 and 2 ask for the German file, 1 and 3 for the English one.
                const bool first = (i + t) % 2 == 0;
                const char* text = Lookup("SID_GREETING", kUnknown, first ? kStrings : second);
                if (std::string(text) != (first ? "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln" : "Hello"))
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(MessageCatalogTest, MissingTextsGiveTheDefaultPointer)
{
    const char* def = kUnknown;
    // EXPECT_EQ on two char pointers compares the addresses, so this asks for the very pointer
    // passed in and not for an equal text.
    EXPECT_EQ(Lookup("SID_NOT_THERE", def), def);
    EXPECT_EQ(Lookup("SID_ONLY_HERE", def), def);
    EXPECT_EQ(Lookup("SID_GREETING", def, "C:\\dist\\setup_xx.loc"), def);
    EXPECT_EQ(Lookup("SID_GREETING", def, ""), def);
    EXPECT_EQ(Lookup("SID_GREETING", def, nullptr), def);
    EXPECT_EQ(Lookup("", def), def);
    EXPECT_EQ(Lookup(nullptr, def), def);
    EXPECT_EQ(Lookup("SID_GREETING", def, kStrings, ""), def);
    EXPECT_EQ(Lookup("SID_GREETING", def, kStrings, nullptr), def);
    // With a null default a miss still gives a readable string, the empty one.
    EXPECT_STREQ(Lookup("SID_NOT_THERE", nullptr), "");
}

TEST_F(MessageCatalogTest, StringFilesAreReadOnceAndNeverWritten)
{
    std::string changed = Get(kStrings);
    // The new key goes in before the [other] header and so belongs to [install].
    changed.insert(changed.find("[other]"), "SID_NEW=new text that makes the file grow\n");
    // This look-up loads the file before it changes. Without it the first read would come after
    // the Put and find SID_NEW.
    ASSERT_STREQ(Lookup("SID_INSTALL_SUCCESS"), "Die Installation war erfolgreich.");
    Put(kStrings, changed);
    EXPECT_STREQ(Lookup("SID_NEW"), kUnknown);

    // A file missing at its first lookup stays missing.
    const char* late = "C:\\dist\\setup_fr.loc";
    EXPECT_STREQ(Lookup("SID_GREETING", kUnknown, late), kUnknown);
    Put(late, "[install]\nSID_GREETING=Salut\n");
    EXPECT_STREQ(Lookup("SID_GREETING", kUnknown, late), kUnknown);

    Stop();
    // Stopping writes nothing back: both files still hold what the test put there, not what the
    // catalog remembered.
    EXPECT_EQ(Get(kStrings), changed);
    EXPECT_EQ(Get(late), "[install]\nSID_GREETING=Salut\n");
    // A new start reads the files again.
    ASSERT_EQ(Start(), 1);
    EXPECT_STREQ(Lookup("SID_NEW"), "new text that makes the file grow");
    EXPECT_STREQ(Lookup("SID_GREETING", kUnknown, late), "Salut");
}

TEST_F(MessageCatalogTest, StoppedLibraryGivesTheDefault)
{
    Stop();
    EXPECT_EQ(CcMessageCatalog(), nullptr);
    EXPECT_STREQ(Lookup("SID_GREETING"), kUnknown);
}

TEST_F(MessageCatalogTest, LoadMessageExpandsArguments)
{
    CcString out;
    // The number before the arguments is their count: 2 here, with 8000 taking the place of %1 and
    // httpd that of %2.
    EXPECT_STREQ(CcLoadMessage(out, "install", "SID_PORT_IN_USE", kUnknown, kStrings, 2, "8000",
                               "httpd").GetBuffer(),
                 "Port 8000 ist von httpd belegt.");
    // In the file the percent sign follows a backslash, which makes it a plain character; the
    // backslash itself is dropped.
    EXPECT_STREQ(CcLoadMessage(out, "install", "SID_PERCENT", kUnknown, kStrings, 0).GetBuffer(),
                 "100% fertig");
    // An argument that the text has no place for is ignored.
    EXPECT_STREQ(CcLoadMessage(out, "install", "SID_GREETING", kUnknown, kStrings, 1, "x")
                     .GetBuffer(),
                 "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln");
    // The default goes through the same expansion.
    EXPECT_STREQ(CcLoadMessage(out, "install", "SID_NONE", "50%", kStrings, 0).GetBuffer(), "");
}

TEST_F(MessageCatalogTest, CatalogIsCreatedOnlyOnce)
{
    // A second create reports success, and the texts can still be looked up after it.
    EXPECT_EQ(CcMessageCatalogCreate(), 0);
    EXPECT_STREQ(Lookup("SID_GREETING"), "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln");
}

} // namespace
