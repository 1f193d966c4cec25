// The string, readme and licence files of the sample distribution as tests
// read them: the language codes besides English and a plain reader of the
// "SID_...=text" lines, independent of the program's own INI reader.
#pragma once

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace sample {

// Every code the program offers except "en"; each has its files in the sample.
inline const std::vector<std::string>& TranslatedLanguages()
{
    static const std::vector<std::string> codes{"cs", "da", "de", "es", "fi", "fr", "hu",
                                                "it", "ja", "ko", "nl", "no", "pl", "pt",
                                                "ru", "sv", "tr", "zh-cn", "zh-tw"};
    return codes;
}

// "zh-cn" -> "zh_cn": test names take letters, digits and '_' only.
inline std::string TestName(std::string code)
{
    for (char& c : code) {
        if (c == '-')
            c = '_';
    }
    return code;
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

using Entry = std::pair<std::string, std::string>;  // key, text

// The "SID_...=" lines in file order, repeated keys included.
inline std::vector<Entry> Entries(const std::string& path)
{
    std::vector<Entry> entries;
    static const std::regex entry("(SID_[A-Za-z0-9_]+)=(.*)");
    std::smatch m;
    for (const std::string& line : Lines(ReadText(path))) {
        if (std::regex_match(line, m, entry))
            entries.emplace_back(m[1], m[2]);
    }
    return entries;
}

// The text of key; empty when the key is missing.
inline std::string Text(const std::vector<Entry>& entries, const std::string& key)
{
    for (const Entry& e : entries) {
        if (e.first == key)
            return e.second;
    }
    return std::string();
}

constexpr int kHelpLines = 26;

inline std::string HelpKey(int line)
{
    return "SID_CMD_HELP" + std::to_string(line);
}

}  // namespace sample
