// The REGEDIT4 reader and writer of the registry store.
#include <gtest/gtest.h>

#include "platregfile.h"

namespace {

// Given to the writer and the reader alike; the reader refuses keys under any other root.
const char* const kRegRoot = "HKEY_LOCAL_MACHINE";
// The writer's first lines and its last.
const std::string kHead = "REGEDIT4\n; Written whole: the last line is \"; end of hive\"\n\n";
// The closing line lets the reader tell a whole hive from one that was cut at a line end.
const std::string kEnd = "; end of hive\n";

// The length is given because a string made from the pointer alone would end at the first NUL.
std::string Bytes(const char* s, size_t n)
{
    return std::string(s, n);
}

// Sets type and bytes directly, for types without a factory used here and for data that must not
// gain a terminator.
plat::RegValue Raw(plat::RegType type, const std::string& data)
{
    plat::RegValue v;
    v.type = type;
    v.data = data;
    return v;
}

// One value and the line it must be written as. A null line marks a value too long for one line,
// which is checked by the way it wraps.
struct ValueCase {
    const char* label;
    std::string name;
    plat::RegValue value;
    const char* line;   // the value's line in the file
};

TEST(RegFile, EachTypeIsWrittenInItsFormAndReadBackExactly)
{
    // Two such items with their terminators and the final NUL are 123 bytes. At two digits and a
    // comma each, that is far over one line of 80 characters.
    const std::string longItem(60, 'x');
    // A string is quoted unless it holds a control character, which turns it into a hex list with
    // its NUL: "a\nb" gives 61,0a,62,00. In a multi string each item ends in a NUL and one more
    // ends the list, so an empty item in the middle is a lone 00. The type code is in hex, so type
    // 11 reads "b". The literals are broken before "e" because it would otherwise count as a digit
    // of the \x escape.
    const ValueCase cases[] = {
        {"plain", "ProgramFilesDir", plat::RegValue::String("C:\\Program Files"),
         "\"ProgramFilesDir\"=\"C:\\\\Program Files\""},
        {"quotes and backslashes", "Q", plat::RegValue::String("say \"hi\" \\\\srv\\share\\"),
         "\"Q\"=\"say \\\"hi\\\" \\\\\\\\srv\\\\share\\\\\""},
        {"name escapes", "a\"b\\c", plat::RegValue::String(""), "\"a\\\"b\\\\c\"=\"\""},
        {"default value", "", plat::RegValue::String("d"), "@=\"d\""},
        {"UTF-8", "Gr\xC3\xBC\xC3\x9F" "e", plat::RegValue::String("\xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9"),
         "\"Gr\xC3\xBC\xC3\x9F" "e\"=\"\xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9\""},
        {"control characters", "NL", plat::RegValue::String("a\nb"), "\"NL\"=hex(1):61,0a,62,00"},
        {"expand", "E", plat::RegValue::ExpandString("%SystemRoot%\\x"),
         "\"E\"=hex(2):25,53,79,73,74,65,6d,52,6f,6f,74,25,5c,78,00"},
        {"multi with empty item", "M", plat::RegValue::MultiString({"a", "", "b"}),
         "\"M\"=hex(7):61,00,00,62,00,00"},
        {"empty multi", "M0", plat::RegValue::MultiString({}), "\"M0\"=hex(7):00"},
        {"dword", "D", plat::RegValue::Dword(42), "\"D\"=dword:0000002a"},
        {"dword max", "Dmax", plat::RegValue::Dword(0xffffffffu), "\"Dmax\"=dword:ffffffff"},
        {"binary", "B", Raw(plat::RegType::Binary, Bytes("\x00\xff", 2)), "\"B\"=hex:00,ff"},
        {"empty binary", "B0", Raw(plat::RegType::Binary, ""), "\"B0\"=hex:"},
        {"other type", "Q8", Raw(static_cast<plat::RegType>(11), Bytes("\x01\0\0\0\0\0\0\0", 8)),
         "\"Q8\"=hex(b):01,00,00,00,00,00,00,00"},
        {"long list wraps", "Long", plat::RegValue::MultiString({longItem, longItem}), nullptr},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.label);
        plat::RegNode tree;
        // AddSubkey returns the new key, so the calls chain downwards. The tree itself stands for
        // the root, whose name is given only when writing and reading.
        tree.AddSubkey("SOFTWARE").AddSubkey("Vendor").SetValue(c.name, c.value);
        std::string text = plat::WriteRegFile(tree, kRegRoot);
        // Vendor's parent is written as a key of its own although it has no values, and an empty
        // line follows each key.
        if (c.line) {
            EXPECT_EQ(text, kHead + "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor]\n" + c.line
                                + "\n\n" + kEnd);
        } else {
            // A wrapped line ends in a comma and a backslash, and its continuation is indented by
            // two blanks.
            EXPECT_NE(text.find(",\\\n  "), std::string::npos) << text;
            // Measures each line without its line end; the backslash of a wrapped line counts
            // towards the 80.
            for (size_t pos = 0, end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1)
                EXPECT_LE(end - pos, 80u) << text;
        }

        plat::RegNode back;
        size_t badLine = 0;
        ASSERT_TRUE(plat::ParseRegFile(text, kRegRoot, back, &badLine)) << "line " << badLine << "\n" << text;
        // The names are asked for in another case than they were written, since keys are found
        // without regard to case.
        plat::RegNode* key = back.FindSubkey("software")->FindSubkey("VENDOR");
        ASSERT_NE(key, nullptr);
        ASSERT_EQ(key->values.size(), 1u);
        EXPECT_EQ(key->values[0].first, c.name);
        EXPECT_EQ(key->values[0].second.type, c.value.type);
        // The data is compared as raw bytes, so terminators and NULs inside it count.
        EXPECT_EQ(key->values[0].second.data, c.value.data);
    }
}

TEST(RegFile, ReaderTakesTheFormsOtherWritersUse)
{
    // Gathers what the writer here does not produce: a byte order mark, CRLF line ends, blanks
    // around names and data, upper-case hex, short dwords, single hex digits, and a key opened
    // twice in different case.
    const std::string text =
        "\xEF\xBB\xBFREGEDIT4\r\n"
        "\r\n"
        "; a comment\r\n"
        "[hkey_local_machine\\Soft]\r\n"
        "  \"Spaced\" = \"v\"  \r\n"
        "\"Upper\"=DWORD:0000ABCD\r\n"
        "\"Short\"=dword:7\r\n"
        "\"Cont\"=hex(7):61,00,\\\r\n"
        "  62,00,\\\r\n"
        "  00\r\n"
        "\"One\"=hex:f,A\r\n"
        "[HKEY_LOCAL_MACHINE\\Soft\\Deep\\Er]\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFT]\r\n"
        "\"spaced\"=\"again\"\r\n";
    plat::RegNode tree;
    size_t badLine = 0;
    ASSERT_TRUE(plat::ParseRegFile(text, kRegRoot, tree, &badLine)) << badLine;
    // "Soft" and "SOFT" are one key, which keeps the spelling that came first.
    ASSERT_EQ(tree.subkeys.size(), 1u);
    plat::RegNode& soft = tree.subkeys[0];
    EXPECT_EQ(soft.name, "Soft");
    ASSERT_NE(soft.FindSubkey("deep"), nullptr);
    // Deep has no line of its own; it is made on the way to Er.
    EXPECT_NE(soft.FindSubkey("deep")->FindSubkey("er"), nullptr);

    std::string s;
    uint32_t n = 0;
    std::vector<std::string> items;
    // Spaced, Upper, Short, Cont and One. The second "spaced" replaces a value and adds none.
    ASSERT_EQ(soft.values.size(), 5u);
    EXPECT_EQ(soft.values[0].first, "Spaced");   // the later line replaced it in place
    EXPECT_TRUE(soft.values[0].second.GetString(s));
    EXPECT_EQ(s, "again");
    EXPECT_TRUE(soft.FindValue("Upper")->GetDword(n));
    EXPECT_EQ(n, 0xabcdu);
    EXPECT_TRUE(soft.FindValue("Short")->GetDword(n));
    EXPECT_EQ(n, 7u);
    // The three pieces join to 61,00,62,00,00: two items and the end of the list.
    EXPECT_TRUE(soft.FindValue("Cont")->GetMultiString(items));
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b"}));
    // Single digits are whole bytes, so "f,A" is 0x0f and 0x0a.
    EXPECT_EQ(soft.FindValue("One")->data, "\x0f\x0a");
}

TEST(RegFile, StringDataIsTerminatedAndMultiStringsCompleted)
{
    // Data from a hand-made file gets the terminators its type needs.
    const std::string text = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n"
                             "\"S\"=hex(1):61,62\n"
                             "\"Two\"=hex(2):61,7a\n"
                             "\"M1\"=hex(7):61\n"
                             "\"M2\"=hex(7):61,00\n"
                             "\"M3\"=hex(7):\n";
    plat::RegNode tree;
    ASSERT_TRUE(plat::ParseRegFile(text, kRegRoot, tree, nullptr));
    plat::RegNode* k = tree.FindSubkey("K");
    ASSERT_NE(k, nullptr);
    // A string gets one NUL if it has none.
    EXPECT_EQ(k->FindValue("S")->data, Bytes("ab\0", 3));
    EXPECT_EQ(k->FindValue("Two")->data, Bytes("az\0", 3));
    // A multi string needs a NUL for its item and another for the list. M1 lacks both and M2 only
    // the second, so they end up equal.
    EXPECT_EQ(k->FindValue("M1")->data, Bytes("a\0\0", 3));
    EXPECT_EQ(k->FindValue("M2")->data, Bytes("a\0\0", 3));
    // With no item to end, the empty list gets just its own NUL.
    EXPECT_EQ(k->FindValue("M3")->data, Bytes("\0", 1));
}

// Other registry tools write hex(1) and hex(2) strings in UTF-16LE: they
// read as the whole text (in UTF-8), never as the text before the first NUL.
TEST(RegFile, UTF16StringsOfOtherToolsReadWhole)
{
    // The UTF-16 cases have a zero byte before their last byte, while the store's own string has
    // its only one at the very end; the two forms must not be confused. Units are little-endian:
    // 3d,d8,00,de is the pair D83D DE00, which is U+1F600 and four bytes in UTF-8.
    const struct {
        const char* label;
        const char* line;
        plat::RegType type;
        std::string text;
    } cases[] = {
        {"terminated", "\"G\"=hex(1):43,00,3a,00,5c,00,4b,00,56,00,00,00", plat::RegType::String, "C:\\KV"},
        {"unterminated", "\"G\"=hex(1):4b,00,56,00", plat::RegType::String, "KV"},
        {"expand", "\"G\"=hex(2):25,00,54,00,25,00,00,00", plat::RegType::ExpandString, "%T%"},
        {"beyond ASCII", "\"G\"=hex(1):fc,00,e5,65,00,00", plat::RegType::String, "\xC3\xBC\xE6\x97\xA5"},
        {"surrogate pair", "\"G\"=hex(1):3d,d8,00,de,00,00", plat::RegType::String, "\xF0\x9F\x98\x80"},
        {"empty", "\"G\"=hex(1):00,00", plat::RegType::String, ""},
        {"this store's own", "\"G\"=hex(1):61,0a,62,00", plat::RegType::String, "a\nb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        plat::RegNode tree;
        size_t badLine = 0;
        ASSERT_TRUE(plat::ParseRegFile(std::string("REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n") + c.line + "\n", kRegRoot,
                                       tree, &badLine))
            << badLine;
        const plat::RegValue* v = tree.FindSubkey("K")->FindValue("G");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->type, c.type);
        // Whether or not the source was terminated, the result ends in exactly one NUL.
        EXPECT_EQ(v->data, c.text + '\0');
    }
}

TEST(RegFile, MalformedTextIsRefusedWithItsLine)
{
    const struct {
        const char* label;
        const char* text;
        size_t line;
    } cases[] = {
        {"empty file", "", 1},
        {"no signature", "[HKEY_LOCAL_MACHINE\\A]\n", 1},
        {"other format", "Windows Registry Editor Version 5.00\n", 1},
        {"value before a key", "REGEDIT4\n\"a\"=\"b\"\n", 2},
        {"other root", "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n", 2},
        {"deletion form", "REGEDIT4\n[-HKEY_LOCAL_MACHINE\\A]\n", 2},
        {"empty component", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\\\\B]\n", 2},
        {"trailing separator", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\]\n", 2},
        {"unknown escape", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=\"C:\\x\"\n", 3},
        {"open quote", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=\"b\n", 3},
        {"text after the quote", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=\"b\"c\n", 3},
        {"empty quoted name", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"\"=\"b\"\n", 3},
        {"no data", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"\n", 3},
        {"deleted value", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=-\n", 3},
        {"long dword", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=dword:123456789\n", 3},
        {"bad dword", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=dword:12x\n", 3},
        {"bad hex", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=hex:1g\n", 3},
        {"wide hex", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=hex:100\n", 3},
        {"trailing comma", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=hex:01,\n", 3},
        {"dword of 2 bytes", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=hex(4):01,02\n", 3},
        {"bad type code", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=hex(z):01\n", 3},
        {"UTF-16 of odd length", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=hex(1):43,00,44\n", 3},
        {"UTF-16 with text after its end", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=hex(2):43,00,00,00,44,00\n", 3},
        {"UTF-16 lone surrogate", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=hex(1):00,d8,00,00\n", 3},
        {"continuation at the end", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=hex:01,\\\n", 3},
        {"stray line", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=\"b\"\ngarbage\n", 4},
        {"cut off", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=\"b", 3},
        {"the signature alone", "REGEDIT4\n", 2},
        {"a line after the end",
         "REGEDIT4\n; Written whole: the last line is \"; end of hive\"\n; end of hive\n[HKEY_LOCAL_MACHINE\\A]\n", 4},
    };
    for (const auto& c : cases) {
        plat::RegNode tree;
        // The tree is not empty at the start. Only the result and the line number are checked, so
        // this test promises nothing about what the tree holds after a refusal.
        tree.AddSubkey("left over");
        size_t badLine = 0;
        EXPECT_FALSE(plat::ParseRegFile(c.text, kRegRoot, tree, &badLine)) << c.label;
        EXPECT_EQ(badLine, c.line) << c.label;
    }
}

TEST(RegFile, AnEmptyHiveIsTheSignatureAndTheEnd)
{
    plat::RegNode tree;
    // A root without values gets no key line of its own.
    EXPECT_EQ(plat::WriteRegFile(tree, kRegRoot), kHead + kEnd);
    // A value directly in the root makes the writer put out the root's line, which the reader must
    // then accept without a subkey behind it.
    tree.SetValue("AtRoot", plat::RegValue::Dword(1));
    std::string text = plat::WriteRegFile(tree, kRegRoot);
    EXPECT_EQ(text, kHead + "[HKEY_LOCAL_MACHINE]\n\"AtRoot\"=dword:00000001\n\n" + kEnd);
    plat::RegNode back;
    ASSERT_TRUE(plat::ParseRegFile(text, kRegRoot, back, nullptr));
    EXPECT_NE(back.FindValue("atroot"), nullptr);
}

// A hive cut anywhere, at a line end too, is refused; the whole text reads,
// with or without the end of its last line.
TEST(RegFile, AHiveCutAtAnyByteIsRefused)
{
    plat::RegNode tree;
    tree.AddSubkey("SOFTWARE").AddSubkey("Vendor").SetValue("Name", plat::RegValue::String("value"));
    // A key with neither values nor subkeys still has to be written, or it would be lost on the
    // next read.
    tree.AddSubkey("SYSTEM").AddSubkey("Empty");
    // At 64 bytes this list wraps, so some of the cuts below fall inside a continued value.
    tree.FindSubkey("SOFTWARE")->SetValue("Long", plat::RegValue::MultiString({std::string(60, 'x'), "y"}));
    const std::string text = plat::WriteRegFile(tree, kRegRoot);
    // Stops two bytes short of the full length. Losing only the last line end is harmless, and the
    // next loop expects that text to be read.
    for (size_t size = 0; size + 1 < text.size(); ++size) {
        plat::RegNode back;
        EXPECT_FALSE(plat::ParseRegFile(text.substr(0, size), kRegRoot, back, nullptr)) << text.substr(0, size);
    }
    for (size_t size : {text.size() - 1, text.size()}) {
        plat::RegNode back;
        EXPECT_TRUE(plat::ParseRegFile(text.substr(0, size), kRegRoot, back, nullptr));
    }
}

// What the writer wrote before it promised its end is read as it was: the
// same tree, written again in today's form.
TEST(RegFile, AHiveOfTheEarlierWriterIsRead)
{
    const std::string earlier = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor]\n"
                                "\"Name\"=\"value\"\n\n";
    // The second text is what an empty hive looked like: the signature and one empty line.
    for (const std::string& text : {earlier, std::string("REGEDIT4\n\n")}) {
        plat::RegNode tree;
        size_t badLine = 0;
        ASSERT_TRUE(plat::ParseRegFile(text, kRegRoot, tree, &badLine)) << badLine << "\n" << text;
        // What follows the old two-line head must come back byte for byte between the new head and
        // the closing line. For the empty hive that is nothing.
        const std::string body = text.substr(std::string("REGEDIT4\n\n").size());
        EXPECT_EQ(plat::WriteRegFile(tree, kRegRoot), kHead + body + kEnd);
    }
}

// A fresh machine's hives are whole hives of their own root, and HKLM holds
// what the program reads of a new machine.
TEST(RegFile, TheDefaultHivesReadBack)
{
    for (plat::RegRoot root : {plat::RegRoot::LocalMachine, plat::RegRoot::CurrentUser}) {
        plat::RegNode tree;
        size_t badLine = 0;
        // The root name has to match the hive, since key lines under another root are refused.
        ASSERT_TRUE(plat::ParseRegFile(plat::DefaultHiveText(root), plat::RegRootName(root), tree, &badLine))
            << badLine;
        EXPECT_FALSE(tree.subkeys.empty());
    }
    plat::RegNode hklm;
    ASSERT_TRUE(plat::ParseRegFile(plat::DefaultHiveText(plat::RegRoot::LocalMachine), kRegRoot, hklm, nullptr));
    std::vector<std::string> parts;
    // Splits the path into the four names that WalkRegPath then follows down from the root.
    ASSERT_TRUE(plat::SplitRegPath("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", parts));
    plat::RegNode* cv = plat::WalkRegPath(hklm, parts);
    // Checked before use, as a missing key on the way shows up here as a null pointer.
    ASSERT_NE(cv, nullptr);
    std::string dir;
    ASSERT_NE(cv->FindValue("ProgramFilesDir"), nullptr);
    EXPECT_TRUE(cv->FindValue("ProgramFilesDir")->GetString(dir));
    EXPECT_EQ(dir, "C:\\Program Files");
}

} // namespace
