// Reading the package manager's log back in tests: the raw bytes, and the
// records cut at each line prefix (a message without a line end runs on into
// the next record, so records are found by their prefix, not by '\n').
#pragma once

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tempmachine.h"

struct FpmLogRecord {
    std::string stamp;    // the 19 characters of the local time
    std::string source;   // "<file>:<line>"
    std::string message;  // with its line end, if it has one
};

inline std::string FpmReadHostFile(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file of the package manager's home directory on the machine.
inline std::string FpmHomeFile(const TempMachine& machine, const char* name)
{
    return machine.Host(std::string("C:\\WINDOWS\\") + name);
}

inline std::string FpmLogText(const TempMachine& machine)
{
    return FpmReadHostFile(FpmHomeFile(machine, "kvqfpm.log"));
}

// Text before the first prefix (there should be none) becomes a record
// without stamp and source.
inline std::vector<FpmLogRecord> FpmParseLog(const std::string& text)
{
    static const std::regex prefix(
        "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 123][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] \\(([^():]+:[0-9]+)\\) ");
    struct Match {
        size_t start;
        size_t end;
        std::string source;
    };
    std::vector<Match> matches;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), prefix);
         it != std::sregex_iterator(); ++it) {
        const size_t start = static_cast<size_t>(it->position());
        matches.push_back({start, start + static_cast<size_t>(it->length()), (*it)[1].str()});
    }
    std::vector<FpmLogRecord> records;
    const size_t first = matches.empty() ? text.size() : matches.front().start;
    if (first > 0)
        records.push_back({"", "", text.substr(0, first)});
    for (size_t i = 0; i < matches.size(); ++i) {
        const size_t next = i + 1 < matches.size() ? matches[i + 1].start : text.size();
        records.push_back({text.substr(matches[i].start, 19), matches[i].source,
                           text.substr(matches[i].end, next - matches[i].end)});
    }
    return records;
}

inline std::vector<std::string> FpmLogMessages(const TempMachine& machine)
{
    std::vector<std::string> messages;
    for (const FpmLogRecord& r : FpmParseLog(FpmLogText(machine)))
        messages.push_back(r.message);
    return messages;
}
