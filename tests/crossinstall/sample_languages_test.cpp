// The translated sample files: each language's string file has the English
// keys, translated texts in its own letters and the names, options and
// numbers the program and its users rely on; its readme and licence follow
// the English ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "samplestrings.h"

namespace {

using Range = std::pair<char32_t, char32_t>;

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool DecodeUtf8(const std::string& bytes, std::u32string* out)
{
    // The result is emptied first and then grows as the bytes are read. After a failure it still
    // holds the characters decoded before the bad byte, so callers that need the whole text must
    // look at the return value.
    out->clear();
    size_t i = 0;
    while (i < bytes.size()) {
        unsigned char lead = static_cast<unsigned char>(bytes[i]);
        size_t more;
        char32_t cp;
        char32_t least;
        // The lead byte gives the number of bytes that follow, the first bits of the code point
        // and the least value that needs this length. For C3 A9 the lead leaves 3 and one more
        // byte; the loop then makes (3 << 6) | 0x29 = 0xE9, which is not below 0x80 and so is
        // accepted.
        if (lead < 0x80) {
            more = 0, cp = lead, least = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            more = 1, cp = lead & 0x1Fu, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            more = 2, cp = lead & 0x0Fu, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            more = 3, cp = lead & 0x07u, least = 0x10000;
        } else {
            // A continuation byte (0x80 to 0xBF) cannot lead a character, nor can 0xF8 and above.
            return false;
        }
        // The bytes left include the lead, so a character with two more bytes needs three; with
        // only two left, 2 <= 2 refuses it before the loop could read past the end.
        if (bytes.size() - i <= more)
            return false;
        for (size_t k = 1; k <= more; ++k) {
            unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        // The bytes C0 80 decode to 0, below the least value 0x80 of a two-byte form, and fail
        // here as overlong.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        out->push_back(cp);
        i += more + 1;
    }
    return true;
}

// Ignores whether the decoding succeeded: malformed bytes give only the characters before them.
// FilesAreUtf8WithoutByteOrderMark is the test that reports such a file.
std::u32string Decoded(const std::string& bytes)
{
    std::u32string text;
    DecodeUtf8(bytes, &text);
    return text;
}

// Makes each letter a range of its own, so that single letters and whole script blocks go through
// the same lookup. Only the listed case counts: a capital that is not named does not match.
std::vector<Range> Letters(const std::u32string& letters)
{
    std::vector<Range> ranges;
    for (char32_t c : letters)
        ranges.emplace_back(c, c);
    return ranges;
}

// Each language's own letters or script: at least one of them occurs in each
// of its files. Latin-script languages name letters English lacks.
const std::map<std::string, std::vector<Range>>& OwnLetters()
{
    // Both tables are built on the first call and kHan must come first, as the second copies it.
    // Every call returns the same map, so an iterator from one call can be compared with end()
    // from another.
    static const std::vector<Range> kHan{{0x4E00, 0x9FFF}};
    static const std::map<std::string, std::vector<Range>> table{
        {"cs", Letters(U"čďěňřšťůž")},
        {"da", Letters(U"æøå")},
        {"de", Letters(U"äöüß")},
        {"es", Letters(U"ñáéíóú¿¡")},
        {"fi", Letters(U"äö")},
        {"fr", Letters(U"éèêàâçîôùûœ")},
        {"hu", Letters(U"őű")},
        {"it", Letters(U"àèéìòù")},
        {"ja", {{0x3040, 0x30FF}, {0x4E00, 0x9FFF}}},  // kana, kanji
        {"ko", {{0xAC00, 0xD7A3}}},                    // Hangul syllables
        {"nl", Letters(U"ëïéèóü")},
        {"no", Letters(U"æøå")},
        {"pl", Letters(U"ąćęłńśźż")},
        {"pt", Letters(U"ãõçáâêéíóú")},
        {"ru", {{0x0400, 0x04FF}}},  // Cyrillic
        {"sv", Letters(U"åäö")},
        {"tr", Letters(U"ğışİ")},
        {"zh-cn", kHan},
        {"zh-tw", kHan},
    };
    return table;
}

// Texts that may equal the English ones: names and symbols in every language,
// and words a language spells as English does.
const std::set<std::string> kSameInEveryLanguage{
    "SID_PRODUCT_NAME", "SID_OPAREN", "SID_CPAREN", "SID_OBRACKET", "SID_CBRACKET",
    "SID_DIVIDER",      "SID_QMARK",  "SID_OK",     "SID_GUI_OK",
};
// Pairs of language code and key. An entry permits the English text but does not demand it; a
// language not named with a key must differ there.
const std::set<std::pair<std::string, std::string>> kSameWords{
    {"da", "SID_STANDARD"}, {"da", "SID_STANDARD_LABEL"}, {"de", "SID_STANDARD_LABEL"},
    {"es", "SID_NO"},       {"es", "SID_GUI_NO"},         {"fr", "SID_STANDARD"},
    {"it", "SID_NO"},       {"it", "SID_GUI_NO"},         {"it", "SID_STANDARD"},
    {"it", "SID_STANDARD_LABEL"}, {"no", "SID_STANDARD"}, {"no", "SID_STANDARD_LABEL"},
};

// Parts of English texts that stay as they are: names, file names, numbers.
const char* const kKept[] = {"KV Quorvane", "Tallmerrow", "qvxinstall.log", "65535", "8000", "2.0"};

// This must occur in the help word for word, in this order and with single spaces; it names
// English too, which the translated languages leave out.
const char* const kCodeList = "cs da de en es fi fr hu it ja ko nl no pl pt ru sv tr zh-cn zh-tw";

// The help's descriptions start here; wide characters may count two columns.
constexpr size_t kHelpColumn = 15;

// Tells which East Asian characters a console draws in two cells; hiragana U+3042, for example,
// lies in the range from 0x2E80 to 0xA4CF.
bool IsWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

// How the English readme or licence is built: underlined headings, numbered
// clauses, list items.
struct Layout {
    int headings = 0;
    int clauses = 0;
    int items = 0;
};

// EXPECT_EQ on two layouts needs this comparison, and the stream operator below makes a failure
// show the three counts.
bool operator==(const Layout& a, const Layout& b)
{
    return a.headings == b.headings && a.clauses == b.clauses && a.items == b.items;
}

std::ostream& operator<<(std::ostream& os, const Layout& l)
{
    return os << l.headings << " headings, " << l.clauses << " numbered clauses, " << l.items << " list items";
}

Layout LayoutOf(const std::string& text)
{
    static const std::regex underline("=+|-+");
    static const std::regex clause("[0-9]+\\. .*");
    Layout layout;
    std::vector<std::string> lines = sample::Lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // A line of only = or - counts as a heading when the line above it has text; after an
        // empty line it is a mere rule and is not counted. "- item" does not match the underline
        // because of its blank, so it reaches the list branch.
        if (i > 0 && !lines[i - 1].empty() && std::regex_match(line, underline))
            ++layout.headings;
        else if (std::regex_match(line, clause))
            ++layout.clauses;
        else if (line.rfind("- ", 0) == 0)
            ++layout.items;
    }
    return layout;
}

std::string SamplePath(const std::string& name)
{
    return std::string(KVQ_SAMPLE_DIST) + "/" + name;
}

// Turns the language code of the test parameter into the paths of its three files. Nothing is kept
// between calls: each call of Translated() or English() reads its file again, so the tests take a
// local copy.
class SampleLanguage : public ::testing::TestWithParam<std::string> {
protected:
    std::string Code() const { return GetParam(); }
    std::string StringFile() const { return SamplePath("setup_" + Code() + ".loc"); }
    std::vector<std::string> Files() const
    {
        // UsesItsOwnLetters picks the files by position, so the string file stays first, with the
        // readme and licence after it.
        return {StringFile(), SamplePath("readme_" + Code() + ".txt"), SamplePath("license_" + Code() + ".txt")};
    }
    std::vector<sample::Entry> Translated() const { return sample::Entries(StringFile()); }
    static std::vector<sample::Entry> English() { return sample::Entries(SamplePath("setup_en.loc")); }
};

TEST_P(SampleLanguage, HasEachEnglishKeyOnceInTheEnglishOrder)
{
    std::vector<sample::Entry> translated = Translated();
    // Without this stop, a file with no entries would be reported once for each English key.
    ASSERT_FALSE(translated.empty()) << StringFile();
    std::set<std::string> englishKeys, seen;
    std::vector<std::string> english, keys;
    for (const auto& e : English()) {
        englishKeys.insert(e.first);
        english.push_back(e.first);
    }
    for (const auto& e : translated) {
        EXPECT_TRUE(seen.insert(e.first).second) << e.first << " twice";
        EXPECT_EQ(englishKeys.count(e.first), 1u) << e.first << " is no English key";
        keys.push_back(e.first);
    }
    for (const std::string& key : english)
        EXPECT_EQ(seen.count(key), 1u) << key << " missing";
    // The order is compared only when the keys themselves agree; a missing or repeated key would
    // make the two lists differ anyway and bury the real cause under a second failure.
    if (!HasFailure()) {
        EXPECT_EQ(keys, english) << "the keys are not in the English order";
    }
    std::vector<std::string> sections;
    // The entries hold only keys and texts, so the section headings are looked for in the raw
    // lines. Exactly one is allowed, and it must be [install].
    for (const std::string& line : sample::Lines(sample::ReadText(StringFile()))) {
        if (line.rfind("[", 0) == 0)
            sections.push_back(line);
    }
    EXPECT_EQ(sections, std::vector<std::string>{"[install]"});
}

TEST_P(SampleLanguage, FilesAreUtf8WithoutByteOrderMark)
{
    for (const std::string& path : Files()) {
        std::string bytes = sample::ReadText(path);
        std::u32string text;
        EXPECT_FALSE(bytes.empty()) << path;
        EXPECT_TRUE(DecodeUtf8(bytes, &text)) << path;
        // A byte-order mark is valid UTF-8 and passes the decoder, so it needs a check of its own.
        // With start 0, rfind compares only the beginning of the file and returns 0 or npos.
        EXPECT_NE(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << path << " starts with a byte-order mark";
    }
}

TEST_P(SampleLanguage, TextsAreTranslatedAndReadAsWritten)
{
    std::vector<sample::Entry> translated = Translated();
    // With no entries the loop below would check nothing and the test would pass.
    ASSERT_FALSE(translated.empty()) << StringFile();
    std::vector<sample::Entry> english = English();
    for (const auto& e : translated) {
        std::string original = sample::Text(english, e.first);
        // A text that is empty in English has to stay empty, and the checks further down, which
        // demand a first character, do not apply to it.
        if (original.empty()) {
            EXPECT_EQ(e.second, "") << e.first << " is empty in English";
            continue;
        }
        bool maySame = kSameInEveryLanguage.count(e.first) > 0 || kSameWords.count({Code(), e.first}) > 0;
        if (!maySame) {
            EXPECT_NE(e.second, original) << e.first << " is not translated";
        }
        // The reader cuts leading blanks.
        EXPECT_TRUE(!e.second.empty() && e.second[0] != ' ' && e.second[0] != '\t') << e.first;
    }
    // Searches the whole file rather than the parsed texts, so a '%' in a comment or a key fails
    // as well.
    EXPECT_EQ(sample::ReadText(StringFile()).find('%'), std::string::npos) << "a '%' in " << StringFile();
}

TEST_P(SampleLanguage, KeepsNamesNumbersAndAccessKeys)
{
    std::vector<sample::Entry> translated = Translated();
    ASSERT_FALSE(translated.empty()) << StringFile();
    for (const auto& e : English()) {
        std::string text = sample::Text(translated, e.first);
        for (const char* kept : kKept) {
            // Only a name or number that the English text of the same key contains is asked of the
            // translation.
            if (e.second.find(kept) != std::string::npos) {
                EXPECT_NE(text.find(kept), std::string::npos) << e.first << " lacks " << kept;
            }
        }
        if (e.second.find('&') != std::string::npos) {
            // Exactly one is demanded, so a lost access key fails as much as a doubled one.
            EXPECT_EQ(std::count(text.begin(), text.end(), '&'), 1) << e.first << ": one access key";
        }
    }
}

TEST_P(SampleLanguage, TheHelpKeepsOptionsColumnsProgramNameAndCodes)
{
    std::vector<sample::Entry> translated = Translated();
    ASSERT_FALSE(translated.empty()) << StringFile();
    std::vector<sample::Entry> english = English();
    // -selfx replaces the first "setup" of the first line.
    EXPECT_NE(sample::Text(translated, sample::HelpKey(1)).find("setup"), std::string::npos);
    EXPECT_NE(sample::Text(translated, sample::HelpKey(22)).find(kCodeList), std::string::npos);
    // The first group is the option, with " [all]" if present; the second is an argument set off
    // by a single blank; then come the padding and the description. "-abc value  text" gives
    // "-abc" and " value".
    static const std::regex option("(-[a-z]+(?: \\[all\\])?)( [^ ]+)? +[^ ].*");
    for (int i = 1; i <= sample::kHelpLines; ++i) {
        std::string key = sample::HelpKey(i);
        std::smatch original, line;
        // The match results point into these two strings, so both are named variables that last to
        // the end of the loop body.
        std::string englishLine = sample::Text(english, key);
        std::string text = sample::Text(translated, key);
        // The English line decides which help lines describe an option; the others, such as the
        // usage line or a continuation, are passed over.
        if (!std::regex_match(englishLine, original, option))
            continue;
        ASSERT_TRUE(std::regex_match(text, line, option)) << key << ": " << text;
        // Only the option itself has to be the same. The argument's name in the second group may
        // be translated.
        EXPECT_EQ(line[1], original[1]) << key;
        // The description's column: in characters, or in display cells.
        std::u32string wide = Decoded(text);
        // The search starts behind the option and its argument, so the blank between them is not
        // taken for the padding. Lengths are taken after decoding, since a translated argument may
        // need several bytes for a letter.
        size_t start = wide.find_first_not_of(U' ', Decoded(line[1].str() + line[2].str()).size());
        size_t cells = start;
        // Each wide character before the description adds one cell. A description at character 13
        // behind two wide characters starts at cell 15 and passes, as does one at character 15.
        for (size_t k = 0; k < start && k < wide.size(); ++k)
            cells += IsWide(wide[k]) ? 1 : 0;
        EXPECT_TRUE(start == kHelpColumn || cells == kHelpColumn) << key << ": the text starts at " << start;
    }
}

TEST_P(SampleLanguage, UsesItsOwnLetters)
{
    auto own = OwnLetters().find(Code());
    // Stops the test here, because the lookup below reads the ranges through this iterator.
    ASSERT_NE(own, OwnLetters().end()) << Code() << " has no letters in the table";
    auto holdsOwnLetter = [&](const std::string& text) {
        for (char32_t c : Decoded(text)) {
            for (const Range& r : own->second) {
                if (c >= r.first && c <= r.second)
                    return true;
            }
        }
        return false;
    };
    // A short text in a Latin script may well do without its special letters
    // (a Dutch readme often does), so the readme and licence count together.
    std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_TRUE(holdsOwnLetter(sample::ReadText(files[0]))) << files[0];
    EXPECT_TRUE(holdsOwnLetter(sample::ReadText(files[1]) + sample::ReadText(files[2]))) << files[1] << ", " << files[2];
}

TEST_P(SampleLanguage, ReadmeAndLicenceFollowTheEnglishLayout)
{
    for (const char* name : {"readme_", "license_"}) {
        std::string english = sample::ReadText(SamplePath(std::string(name) + "en.txt"));
        std::string path = SamplePath(name + Code() + ".txt");
        std::string text = sample::ReadText(path);
        ASSERT_FALSE(text.empty()) << path;
        // Compares the numbers of headings, clauses and items, not their order or wording, so a
        // translation may break its lines differently as long as it keeps the structure.
        EXPECT_EQ(LayoutOf(text), LayoutOf(english)) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SampleLanguage, ::testing::ValuesIn(sample::TranslatedLanguages()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest takes only letters, digits and underscores in the name
                             // of an instance, so a code such as zh-cn cannot be used as it is.
                             return sample::TestName(info.param);
                         });

// The console writes a package's name right after the heading's text and a
// value right after its label; the reader cuts trailing blanks, so the room
// for them is a no-break space, or is in a full-width colon. A heading
// never names the product: the name that follows does.
class SampleLayout : public ::testing::TestWithParam<std::string> {};

TEST_P(SampleLayout, HeadingsAndLabelsLeaveRoomForWhatFollows)
{
    static const std::string kNoBreakSpace = "\xC2\xA0";
    static const std::string kFullWidthColon = "\xEF\xBC\x9A";
    const auto endsWith = [](const std::string& text, const std::string& end) {
        // The size is compared first, as the subtraction would wrap round for a text shorter than
        // the ending.
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    const std::string path = SamplePath("setup_" + GetParam() + ".loc");
    const std::vector<sample::Entry> entries = sample::Entries(path);
    ASSERT_FALSE(entries.empty()) << path;
    for (const char* key : {"SID_INSTALLING", "SID_UNINSTALLING"}) {
        const std::string text = sample::Text(entries, key);
        EXPECT_EQ(text.find("KV Quorvane"), std::string::npos) << key << ": " << text;
        EXPECT_TRUE(endsWith(text, kNoBreakSpace) || endsWith(text, kFullWidthColon)) << key << ": " << text;
    }
    for (const char* key : {"SID_COMPUTER_NAME", "SID_PORT_NUMBER", "SID_INSTALL_DIR"}) {
        const std::string text = sample::Text(entries, key);
        // A label needs its colon too: either ":" with a no-break space or the full-width colon
        // alone. The headings above may end in a no-break space after any character.
        EXPECT_TRUE(endsWith(text, ":" + kNoBreakSpace) || endsWith(text, kFullWidthColon)) << key << ": " << text;
    }
}

// Lists "en" as well, since the English texts also have to leave this room.
INSTANTIATE_TEST_SUITE_P(AllLanguages, SampleLayout,
                         ::testing::Values("cs", "da", "de", "en", "es", "fi", "fr", "hu", "it", "ja", "ko", "nl", "no",
                                           "pl", "pt", "ru", "sv", "tr", "zh-cn", "zh-tw"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return sample::TestName(info.param);
                         });

// The table of letters covers exactly the translated languages.
TEST(SampleLanguages, EveryLanguageHasItsLetters)
{
    // The two calls have to refer to the same container, or the iterators would not form a range.
    std::set<std::string> codes(sample::TranslatedLanguages().begin(), sample::TranslatedLanguages().end());
    std::set<std::string> table;
    for (const auto& row : OwnLetters())
        table.insert(row.first);
    EXPECT_EQ(table, codes);
}

}  // namespace
